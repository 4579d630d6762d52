#pragma once

#include "ui/login/LoginState.h"

#include <QFileDevice>
#include <QString>

class QSettings;

namespace ui::login {

// A station driven by a controlling host starts without anyone at the login dialog: the
// account its settings name (SettingId::RemoteLoginUser, RemoteLoginPassword) is logged in for
// remote control mode at start-up. The password sits in the station's settings file, so the
// file must be readable by its owner only.

struct UnattendedLoginResult {
    bool configured = false; // a user is named: without one the login dialog asks as usual
    bool loggedIn = false;
    QString reason; // why a configured login was refused, for the log; never the password
};

// True when the permissions let anyone but the owner read or write the file.
bool openToOthers(QFileDevice::Permissions permissions);

// Logs the configured user in for remote control mode (and stores Netmode "0", as the dialog
// does). storePermissions: the settings file's permissions as found before the program
// tightened them; a file others could read may have given the password away, so it is refused.
UnattendedLoginResult loginUnattended(QSettings& settings, QFileDevice::Permissions storePermissions,
                                      LoginState& state);

} // namespace ui::login
