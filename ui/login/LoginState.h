#pragma once

#include <QString>

namespace ui::login {

// The USERS role text that opens the protected pages (user management, settings, calibration).
inline constexpr const char* kAdministratorRole = "管理员";

// The account a successful login (or change of user) selected.
struct CurrentUser {
    int id = 0;
    QString name;       // as typed at the login; shown as the surveyor and stored as the worker
    QString permission; // USERS.permission of the account
};

// Who is logged in and how the station is controlled, for the whole process. Set by the login
// dialog, replaced by each change of user, never cleared. GUI thread only, so no locking.
// Parts of the program take a reference to it (tests hand in their own instance); the running
// program uses process().
class LoginState {
public:
    static LoginState& process();

    const CurrentUser& user() const { return user_; }
    bool loggedIn() const { return loggedIn_; }
    bool isAdministrator() const;
    // True when the operator left "本地控制模式" unchecked at the login: refusals then only set
    // the status code instead of showing message boxes.
    bool remoteControlMode() const { return remoteControlMode_; }

    void setUser(const CurrentUser& user);
    void setRemoteControlMode(bool remote) { remoteControlMode_ = remote; }

private:
    CurrentUser user_;
    bool loggedIn_ = false;
    bool remoteControlMode_ = false;
};

} // namespace ui::login
