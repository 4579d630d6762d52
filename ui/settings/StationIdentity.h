#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The station's identity in the SETTING table (row '2014'): the department printed on reports
// and the two-letter line code that prefixes local serial numbers. On a site's server the row is
// shared by every lane: the department (the site's name) stays there, while each station keeps
// its line code in its own settings store (SettingsStore, SettingId::OwnLineCode).
namespace ui::settings {

struct StationIdentity {
    QString department;
    QString lineCode;
};

enum class IdentitySave {
    Saved,      // the row was updated
    RowMissing, // the statement ran but there is no row '2014' (the window still reports success)
    Failed,     // the database refused the statement; the error went to the debug log
};

// The row of the database connection connectionName (empty: the default connection);
// nullopt when the row is absent or the table cannot be read.
std::optional<StationIdentity> readStationIdentity(const QString& connectionName = QString());

// Writes department, line code and the time stamp "yyyy-MM-dd hh:mm" of now. Values are bound,
// never spliced into the statement.
IdentitySave writeStationIdentity(const StationIdentity& identity, const QDateTime& now,
                                  const QString& connectionName = QString());

// Only the department and the time stamp; the row's line code stays as it is (on a site's
// server it is the code a station without one of its own starts with).
IdentitySave writeDepartment(const QString& department, const QDateTime& now,
                             const QString& connectionName = QString());

// Is the SETTING row of this connection shared by the lanes of a site (a PostgreSQL server)?
// False for a station's own SQLite file and for a connection that does not exist.
bool identityRowShared(const QString& connectionName = QString());

} // namespace ui::settings
