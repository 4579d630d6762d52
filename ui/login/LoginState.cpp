/*
 * Keeps one process-wide login record; storing an account also marks it logged in, which the
 * administrator test requires.
 */
#include "ui/login/LoginState.h"

namespace ui::login {

LoginState& LoginState::process() {
    static LoginState state;
    return state;
}

bool LoginState::isAdministrator() const {
    return loggedIn_ && user_.permission == QString::fromUtf8(kAdministratorRole);
}

void LoginState::setUser(const CurrentUser& user) {
    user_ = user;
    loggedIn_ = true;
}

} // namespace ui::login
