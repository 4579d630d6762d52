#include "ui/login/TypedLogin.h"

#include "app/AccountCache.h"
#include "ui/login/LoginState.h"
#include "ui/login/PasswordCheck.h"

#include <QWidget>

namespace ui::login {

bool acceptTypedLogin(LoginState& state, const QString& name, const QString& password,
                      QWidget& wrongName, QWidget& wrongPassword) {
    // While the record server is away the accounts it gave at the last start are checked.
    const PasswordCheckResult check = checkPassword(name, password, app::loginDatabase());
    wrongName.setVisible(check.verdict == PasswordVerdict::UnknownName);
    wrongPassword.setVisible(check.verdict == PasswordVerdict::WrongPassword);
    if (check.verdict != PasswordVerdict::Accepted)
        return false;
    state.setUser({check.id, name, check.permission});
    return true;
}

} // namespace ui::login
