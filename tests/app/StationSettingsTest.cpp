/*
 * Checks that a settings file holding a password can be read and written by its owner alone, and
 * stays so when QSettings saves into it. The one test covers a file that does not exist yet and
 * one that others could read before.
 */
#include "app/StationSettings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QFileDevice::Permissions permissionsOf(const QString& path) {
    // Qt adds the "user" flags, which mirror the owner's for the file's owner.
    return QFile::permissions(path) & (QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                       QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                       QFileDevice::ReadOther | QFileDevice::WriteOther |
                                       QFileDevice::ExeOther);
}

TEST(StationSettings, storeWithSecrets_staysOwnerOnlyAcrossRewrites) {
    QTemporaryDir dir;
    for (bool existedReadable : {false, true}) {
        const QString path = dir.filePath(existedReadable ? "old/Profilon.conf" : "new/Profilon.conf");
        if (existedReadable) {
            // The temporary QSettings saves when it is destroyed at the end of this statement, so
            // the file exists when its permissions are widened next.
            QSettings({path, QSettings::IniFormat}).setValue("V1.0/DepartmentName", "x");
            QFile::setPermissions(path, kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        }
        // This runs before the password is stored, so the secret does not enter a file that others
        // can read.
        ASSERT_TRUE(app::settings::restrictToOwner(path));
        {
            QSettings store(path, QSettings::IniFormat);
            store.setValue("V1.0/CameraPassword", "secret");
            // Writes now, so that status() can report a failed save.
            store.sync();
            ASSERT_EQ(store.status(), QSettings::NoError);
        }
        // Saving may replace the file with a new one, so the permissions are read after it.
        EXPECT_EQ(permissionsOf(path), kOwnerOnly) << path.toStdString();
        EXPECT_EQ(QSettings(path, QSettings::IniFormat).value("V1.0/CameraPassword").toString(),
                  "secret");
    }
}

} // namespace
