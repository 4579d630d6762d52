#pragma once

#include "ui/login/LoginState.h"

#include <QDialog>

#include <functional>
#include <memory>

class QSettings;

namespace Ui {
class SystemForLaser;
}

namespace ui::login {

// Creates the main window (a top-level widget without parent, owned by whoever supplies the
// factory) after a successful login; the dialog shows what it returns. Kept as a callback so
// this library does not depend on the main window.
using MainWindowFactory = std::function<QWidget*()>;

// The login dialog. Run it modally: 0 = cancelled ("退出" or closed), 1 = a user logged in, the
// login state is set and the main window is shown.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    LoginDialog(QSettings& settings, MainWindowFactory openMainWindow,
                   LoginState& state = LoginState::process(), QWidget* parent = nullptr);
    ~LoginDialog() override;

public slots:
    void login();

protected:
    // Frameless: a press on the dialog's own background (not on a child widget) outside the
    // border bands drags the dialog, like the caption of a framed window.
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui::SystemForLaser> form_;
    QSettings& settings_;
    MainWindowFactory openMainWindow_;
    LoginState& state_;
};

} // namespace ui::login
