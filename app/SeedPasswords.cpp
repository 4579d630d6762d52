/*
 * Looks up the two account passwords one at a time, so one can come from the settings while the
 * other falls back to its default.
 */
#include "app/SeedPasswords.h"

#include "app/StationSettings.h"
#include "platform/Logging.h"

#include <QSettings>

namespace app {
namespace {

QString passwordSetting(const QSettings& settings, const char* key, const char* fallback) {
    const QString name = QString::fromLatin1(key);
    // Presence of the key decides, not its content: a stored value is returned as it stands.
    if (settings.contains(name))
        return settings.value(name).toString();
    qCWarning(lcApp).noquote() << "seed password setting" << name
                               << "is absent: the new database gets the default password; "
                                  "set the key before the first start or change the password";
    return QString::fromLatin1(fallback);
}

} // namespace

schema::SeedPasswords seedPasswordsFromSettings(const QSettings& settings) {
    // Filled by position, admin before user.
    return {
        passwordSetting(settings, settings::kSeedPasswordAdmin,
                        settings::kDefaultSeedPasswordAdmin),
        passwordSetting(settings, settings::kSeedPasswordUser, settings::kDefaultSeedPasswordUser)};
}

} // namespace app
