#pragma once

#include "records/SqlEngine.h"
#include "settings/Setting.h"

#include <QFileDevice>
#include <QString>

#include <optional>

class QSettings;

namespace records {

// Where the records live, from the station's settings (the Database group, settings/). Without
// a driver (or with "QSQLITE") the station keeps its own SQLite file as it always did; "QPSQL"
// names a site's PostgreSQL server. The server's password is never a setting: it lies in a file
// of its own that only its owner may read.
struct DatabaseSettings {
    SqlEngine engine = SqlEngine::SQLite;
    QString host;         // a directory means the server's Unix socket
    int port = settings::declaredInt(settings::SettingId::DatabasePort);
    QString name;
    QString user;
    QString passwordFile; // empty: no password (peer or trust login)
    QString error;        // why the settings cannot be used; empty when they can
    bool usable() const { return error.isEmpty(); }
};

DatabaseSettings readDatabaseSettings(const QSettings& settings);

// Group or others may read, write or run it: a password file like that is refused, as the
// unattended login refuses a settings file others can read.
bool openToOthers(QFileDevice::Permissions permissions);

struct PasswordRead {
    std::optional<QString> password; // the first line, without its line end
    QString error;
};
PasswordRead readPasswordFile(const QString& path);

// Registers connectionName (replacing one of that name) for the settings' engine and opens it.
// SQLite opens sqliteFile; PostgreSQL the server, with a short connect timeout so that a
// station whose server is away goes on quickly. On failure the connection stays registered
// (closed), so a later open can try again.
struct ConnectionOutcome {
    bool open = false;
    bool refused = false; // the settings or the password file cannot be used: trying again
                          // will not help
    QString error;
};
ConnectionOutcome openRecordConnection(const DatabaseSettings& settings, const QString& sqliteFile,
                                       const QString& connectionName);

} // namespace records
