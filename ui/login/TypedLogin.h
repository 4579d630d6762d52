#pragma once

#include <QString>

class QWidget;

namespace ui::login {

class LoginState;

// A login typed into the login dialog or the change-user page, checked against the accounts
// the station logs in with (app::loginDatabase): of the form's two labels the one that says
// what was wrong is shown, the other hidden; an accepted login becomes the current user.
// A database error shows neither (it is logged; the operator may try again). Whether the
// login was accepted.
bool acceptTypedLogin(LoginState& state, const QString& name, const QString& password,
                      QWidget& wrongName, QWidget& wrongPassword);

} // namespace ui::login
