/*
 * Logs in the account named in the settings for remote control, without a dialog. loginUnattended
 * passes three gates in order: a named user, a settings file closed to others, and a password that
 * checkPassword accepts. LoginState and the stored Netmode change only after the last gate, so an
 * earlier return leaves both as they were.
 */
#include "ui/login/UnattendedLogin.h"

#include "app/AccountCache.h"
#include "settings/StoredValues.h"
#include "ui/login/LoginLog.h"
#include "ui/login/PasswordCheck.h"

#include <QSettings>

namespace ui::login {

bool openToOthers(QFileDevice::Permissions permissions) {
    // One group or other bit is enough: 0600 gives false, 0640 gives true through ReadGroup.
    return permissions & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

UnattendedLoginResult loginUnattended(QSettings& settings, QFileDevice::Permissions storePermissions,
                                      LoginState& state) {
    UnattendedLoginResult result;
    using ::settings::SettingId;
    const QString name = ::settings::stored(settings, SettingId::RemoteLoginUser).toString();
    // Trimming only decides whether a user is named; the lookup below uses the name with its
    // blanks.
    if (name.trimmed().isEmpty())
        return result;
    // Set before the checks, so a refusal returns configured without loggedIn, plus a reason.
    result.configured = true;
    if (openToOthers(storePermissions)) {
        result.reason = QStringLiteral("the settings file %1 was readable by others than its owner; "
                                       "change the remote login password and keep the file 0600")
                            .arg(settings.fileName());
        return result;
    }
    const QString password = ::settings::stored(settings, SettingId::RemoteLoginPassword).toString();
    const PasswordCheckResult check = checkPassword(name, password, app::loginDatabase());
    switch (check.verdict) {
    case PasswordVerdict::Accepted:
        break;
    case PasswordVerdict::UnknownName:
        result.reason = QStringLiteral("no account named \"%1\"").arg(name);
        return result;
    case PasswordVerdict::WrongPassword:
        result.reason = QStringLiteral("the password of \"%1\" does not match").arg(name);
        return result;
    case PasswordVerdict::DatabaseError:
        result.reason = QStringLiteral("the account table could not be read");
        return result;
    }
    state.setUser({check.id, name, check.permission});
    state.setRemoteControlMode(true);
    ::settings::write(settings, SettingId::Netmode, QStringLiteral("0"));
    result.loggedIn = true;
    qCInfo(lcLogin).noquote() << "unattended start: logged in as" << name << "for remote control";
    return result;
}

} // namespace ui::login
