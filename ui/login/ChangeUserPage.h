#pragma once

#include "ui/login/LoginState.h"

#include <QWidget>

#include <memory>

namespace Ui {
class ChangeUserPage;
}

namespace ui::login {

// The drop-down page on which another account logs in without a restart (for instance an
// administrator, to open a protected page). The control mode stays as chosen at the login.
// The main window reacts to userChanged (surveyor name, folding the page, opening the pending
// protected page) and to backRequested ("返回").
class ChangeUserPage : public QWidget {
    Q_OBJECT
public:
    explicit ChangeUserPage(LoginState& state = LoginState::process(), QWidget* parent = nullptr);
    ~ChangeUserPage() override;

public slots:
    void ChangeUserLogin();

signals:
    void userChanged(const QString& name);
    void backRequested();

private:
    std::unique_ptr<Ui::ChangeUserPage> form_;
    LoginState& state_;
};

} // namespace ui::login
