#pragma once

#include "app/DatabaseSchema.h"

#include <QString>

class QSettings;

namespace app {

// Relative to the working directory: the database lies in a "database" directory beside the
// program's directory.
inline constexpr const char* kDefaultDatabasePath = "../database/database.db";

enum class DatabaseOpenResult {
    OpenedExisting,      // file was there and answers queries
    CreatedNew,          // file was absent; created with every table and the seed rows
    ExistingNotOpenable, // file there but not openable or not a database: start-up ends (1)
    NotCreatable,        // file absent and cannot be created: start-up ends (1)
    ServerAway,    // the record server does not answer: the station goes on, saves wait in the
                   // local queue until it does
    ServerRefused, // the record server's settings, password file or schema cannot be used:
                   // start-up ends (1)
};

inline bool isUsable(DatabaseOpenResult r) {
    return r == DatabaseOpenResult::OpenedExisting || r == DatabaseOpenResult::CreatedNew ||
           r == DatabaseOpenResult::ServerAway;
}

// Texts of the critical message box (single Cancel button, no parent) the GUI shows on failure.
inline constexpr const char* kExistingNotOpenableTitle = "Cannot open database";
inline constexpr const char* kExistingNotOpenableText =
    "Unable to establish a database connection.\nThis example needs SQLite support. Please read "
    "the Qt SQL driver documentation for information how to build it.\n\nClick Cancel to exit.";
inline constexpr const char* kNotCreatableTitle = "无法打开数据库";
inline constexpr const char* kNotCreatableText =
    "无法与数据库建立联系，可能是数据库文件被破坏，\n系统尝试修复未成功，请与管理员联系。 "
    "点击取消按钮退出.";

inline constexpr const char* kServerRefusedTitle = "无法打开数据库";
inline constexpr const char* kServerRefusedText =
    "记录服务器的设置无法使用，请与管理员联系。 点击取消按钮退出.";
// The one message of a start-up whose record server is away; the station goes on.
inline constexpr const char* kServerAwayTitle = "记录服务器";
inline constexpr const char* kServerAwayText =
    "无法连接记录服务器，测量记录先保存在本机，服务器恢复后自动写入。";

struct FailureMessage {
    QString title; // empty when the result is usable
    QString text;
};
FailureMessage failureMessage(DatabaseOpenResult r);
// The message a usable but limited start shows once (the record server away); empty otherwise.
FailureMessage startupNotice(DatabaseOpenResult r);

// Beside the station's database file: the saves that wait for the record server.
inline constexpr const char* kPendingSavesFile = "pending-saves.db";

// Adds the QSQLITE database under connectionName (by default the process's default connection,
// which every other part of the station uses) and opens path. An existing file is used as it is
// (no schema check, no migration, never re-seeded); an absent one is created and filled by
// schema::newDatabaseScript. Failed statements of that script are logged and ignored.
// On failure the connection stays registered but closed.
//
// A file holding the station's tables is brought to the latest schema version by the numbered
// migrations (schema::migrate); a file without them is used as it is.
DatabaseOpenResult openDatabase(const schema::SeedPasswords& seeds,
                                const QString& path = QString::fromLatin1(kDefaultDatabasePath),
                                const QString& connectionName = QString());

// The records where the station's settings put them ("Database/..."): without a driver setting
// the SQLite file at path, as openDatabase; with QPSQL the site's server, migrated to the
// latest version, and the local queue (kPendingSavesFile beside path) attached to the
// connection. A server that does not answer gives ServerAway.
DatabaseOpenResult openRecordDatabase(const schema::SeedPasswords& seeds, const QSettings& settings,
                                      const QString& path = QString::fromLatin1(kDefaultDatabasePath),
                                      const QString& connectionName = QString());

} // namespace app
