/*
 * Replaces the current account with another: acceptTypedLogin checks the typed name and password
 * and updates the shared LoginState before userChanged goes out, so its receivers already find the
 * new user and role there.
 */
#include "ui/login/ChangeUserPage.h"

#include "ui/login/TypedLogin.h"
#include "ui_ChangeUserPage.h"

namespace ui::login {

ChangeUserPage::ChangeUserPage(LoginState& state, QWidget* parent)
    : QWidget(parent), form_(std::make_unique<Ui::ChangeUserPage>()), state_(state) {
    form_->setupUi(this);
    // Both hints stay hidden until an attempt is refused for its name or its password.
    form_->wrongname->hide();
    form_->wrongpwd->hide();
    connect(form_->pb_ChangeUser, &QPushButton::clicked, this, &ChangeUserPage::ChangeUserLogin);
    connect(form_->pb_ChangeUserCancel, &QPushButton::clicked, this,
            &ChangeUserPage::backRequested);
}

ChangeUserPage::~ChangeUserPage() = default;

void ChangeUserPage::ChangeUserLogin() {
    const QString name = form_->username->text();
    if (!acceptTypedLogin(state_, name, form_->passwd->text(), *form_->wrongname, *form_->wrongpwd))
        return;
    emit userChanged(name);
}

} // namespace ui::login
