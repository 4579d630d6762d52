#include "app/StationSettings.h"

#include "settings/Stores.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QSettings>

namespace app::settings {

std::unique_ptr<QSettings> openStationSettings() {
    auto store = std::make_unique<QSettings>(QString::fromLatin1(::settings::kOrganisation),
                                             QString::fromLatin1(::settings::kStationApplication));
    restrictToOwner(store->fileName());
    return store;
}

bool restrictToOwner(const QString& storeFile) {
    // The store keeps the camera password and the service key: only the station's user may
    // read it. Qt rewrites the file through a temporary copy that keeps these permissions, so
    // the file is created first if it does not exist yet.
    QFileInfo info(storeFile);
    if (!info.exists()) {
        QDir().mkpath(info.absolutePath());
        QFile file(storeFile);
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    return QFile::setPermissions(storeFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

std::unique_ptr<QSettings> openUpdaterSettings() {
    return std::make_unique<QSettings>(QString::fromLatin1(::settings::kOrganisation),
                                       QString::fromLatin1(::settings::kUpdaterApplication));
}

} // namespace app::settings

#include <QCoreApplication>

namespace app::settings {
QString programDirectory() {
    return QCoreApplication::applicationDirPath();
}
} // namespace app::settings
