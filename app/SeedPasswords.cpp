/*
 * Reads the two seed passwords for a new database from the station's settings, warning about each
 * key that is absent.
 */
#include "app/SeedPasswords.h"

#include "platform/Logging.h"
#include "settings/StoredValues.h"

#include <QSettings>

namespace app {
namespace {

using ::settings::SettingId;

// The presence check is separate because the value returned by stored() does not show whether it
// is the default. The warning names the key, not the password.
QString passwordSetting(const QSettings& settings, SettingId id) {
    if (!::settings::contains(settings, id))
        qCWarning(lcApp).noquote() << "seed password setting" << ::settings::key(id)
                                   << "is absent: the new database gets the default password; "
                                      "set the key before the first start or change the password";
    return ::settings::stored(settings, id).toString();
}

} // namespace

// The order must match the fields of SeedPasswords: both are QString, so a swap would still
// compile.
schema::SeedPasswords seedPasswordsFromSettings(const QSettings& settings) {
    return {passwordSetting(settings, SettingId::SeedPasswordAdmin),
            passwordSetting(settings, SettingId::SeedPasswordUser)};
}

} // namespace app
