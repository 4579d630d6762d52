/*
 * Checks a typed name and password against the login database and, when they are accepted,
 * replaces the account held in the shared login state. A refused attempt ends in one of two hint
 * labels or, on a database error, without any; the cancel button is passed on as a signal.
 */
#include "ui/login/ChangeUserPage.h"

#include "app/AccountCache.h"
#include "ui/login/PasswordCheck.h"
#include "ui_ChangeUserPage.h"

namespace ui::login {

ChangeUserPage::ChangeUserPage(LoginState& state, QWidget* parent)
    : QWidget(parent), form_(std::make_unique<Ui::ChangeUserPage>()), state_(state) {
    form_->setupUi(this);
    form_->wrongname->hide();
    form_->wrongpwd->hide();
    connect(form_->pb_ChangeUser, &QPushButton::clicked, this, &ChangeUserPage::ChangeUserLogin);
    connect(form_->pb_ChangeUserCancel, &QPushButton::clicked, this,
            &ChangeUserPage::backRequested);
}

ChangeUserPage::~ChangeUserPage() = default;

void ChangeUserPage::ChangeUserLogin() {
    // Cleared first, so a hint from an earlier attempt does not stay beside the new result.
    form_->wrongname->hide();
    form_->wrongpwd->hide();
    const QString name = form_->username->text();
    const PasswordCheckResult check = checkPassword(name, form_->passwd->text(), app::loginDatabase());
    switch (check.verdict) {
    case PasswordVerdict::DatabaseError:
        return;
    case PasswordVerdict::UnknownName:
        form_->wrongname->show();
        return;
    case PasswordVerdict::WrongPassword:
        form_->wrongpwd->show();
        return;
    case PasswordVerdict::Accepted:
        break;
    }
    // Set before the signal, so a directly connected slot already sees the new role.
    state_.setUser({check.id, name, check.permission});
    emit userChanged(name);
}

} // namespace ui::login
