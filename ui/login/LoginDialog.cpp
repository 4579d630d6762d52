/*
 * Takes the station from a typed login to the main window. login() has the account checked and put
 * into the LoginState, then sets the control mode and stores it as Netmode, and calls the window
 * factory last, so a window built there can already read all of these. A refused login leaves the
 * dialog open and the control mode untouched.
 */
#include "ui/login/LoginDialog.h"

#include "ui/login/FrameHitTest.h"
#include "ui/login/TypedLogin.h"
#include "settings/StoredValues.h"
#include "ui_LoginDialog.h"

#include <QMouseEvent>
#include <QSettings>
#include <QWindow>

namespace ui::login {

LoginDialog::LoginDialog(QSettings& settings, MainWindowFactory openMainWindow,
                               LoginState& state, QWidget* parent)
    : QDialog(parent), form_(std::make_unique<Ui::SystemForLaser>()), settings_(settings),
      openMainWindow_(std::move(openMainWindow)), state_(state) {
    form_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(420, 288);
    form_->widget_Logo->hide();
    form_->wrongname->hide();
    form_->wrongpwd->hide();
    // Checked ("1") is local control; read when the dialog is built, written at each login.
    form_->checkBox->setChecked(::settings::stored(settings_, ::settings::SettingId::Netmode).toBool());
    connect(form_->btn_login, &QPushButton::clicked, this, &LoginDialog::login);
    connect(form_->btn_cancel, &QPushButton::clicked, this, &QDialog::close);
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::login() {
    const QString name = form_->username->text();
    if (!acceptTypedLogin(state_, name, form_->passwd->text(), *form_->wrongname, *form_->wrongpwd))
        return;
    // Hidden rather than closed: closing a dialog rejects it, and the result must stay 1.
    hide();
    // The box means local control, so the mode is its negation: unchecked gives remote = true and
    // Netmode "0", which the constructor turns back into an unchecked box.
    const bool remote = !form_->checkBox->isChecked();
    state_.setRemoteControlMode(remote);
    ::settings::write(settings_, ::settings::SettingId::Netmode,
                      remote ? QStringLiteral("0") : QStringLiteral("1"));
    // Calling an empty std::function would throw, so a missing factory is skipped, as is a null
    // window; the dialog still ends as accepted.
    if (openMainWindow_) {
        if (QWidget* window = openMainWindow_())
            window->show();
    }
    done(QDialog::Accepted);
}

void LoginDialog::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && childAt(pos) == nullptr &&
        frameRegionAt(pos, size()) == FrameRegion::Caption && windowHandle() != nullptr) {
        windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

} // namespace ui::login
