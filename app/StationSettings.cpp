#include "app/StationSettings.h"

#include <QSettings>

namespace app::settings {

std::unique_ptr<QSettings> openStationSettings() {
    return std::make_unique<QSettings>(QString::fromLatin1(kOrganisation),
                                       QString::fromLatin1(kStationApplication));
}

std::unique_ptr<QSettings> openUpdaterSettings() {
    return std::make_unique<QSettings>(QString::fromLatin1(kOrganisation),
                                       QString::fromLatin1(kUpdaterApplication));
}

} // namespace app::settings

#include <QCoreApplication>

namespace app::settings {
QString programDirectory() {
    return QCoreApplication::applicationDirPath();
}
} // namespace app::settings
