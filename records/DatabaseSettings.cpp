/*
 * Turns the station's database settings into an open, named Qt connection. Reading them reports
 * problems in an error text rather than failing, and opening checks that text first, then takes
 * either the SQLite path or the PostgreSQL one, which reads its password file just before
 * connecting. Outcomes separate a refusal, where nothing was tried, from a failed open, which may
 * succeed later.
 */
#include "records/DatabaseSettings.h"

#include "platform/Logging.h"
#include "settings/StoredValues.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlError>

namespace records {
namespace {

using settings::SettingId;

QString trimmedText(const QSettings& s, SettingId id) {
    return settings::stored(s, id).toString().trimmed();
}

// Seconds a connection attempt may take: a save waits this long before it goes to the local
// queue when the server is away.
constexpr int kConnectTimeoutSeconds = 3;

} // namespace

DatabaseSettings readDatabaseSettings(const QSettings& s) {
    DatabaseSettings d;
    const QString driver = trimmedText(s, SettingId::DatabaseDriver);
    // The match is exact, so "qpsql" in small letters ends as an error below. For SQLite the
    // server settings are not even read, and leftovers in them do no harm.
    if (driver.isEmpty() || driver == QLatin1String("QSQLITE"))
        return d;
    if (driver != QLatin1String("QPSQL")) {
        d.error = QStringLiteral("%1 \"%2\" is neither QSQLITE nor QPSQL")
                      .arg(settings::key(SettingId::DatabaseDriver), driver);
        return d;
    }
    d.engine = SqlEngine::PostgreSQL;
    d.host = trimmedText(s, SettingId::DatabaseHost);
    d.name = trimmedText(s, SettingId::DatabaseName);
    d.user = trimmedText(s, SettingId::DatabaseUser);
    d.passwordFile = trimmedText(s, SettingId::DatabasePasswordFile);
    const QString port = trimmedText(s, SettingId::DatabasePort);
    // An empty port keeps the declared default. Otherwise the whole text must be a number from 1
    // to 65535: "0", "65536" and "5432x" all set the error.
    if (!port.isEmpty()) {
        bool ok = false;
        d.port = port.toInt(&ok);
        if (!ok || d.port < 1 || d.port > 65535)
            d.error = QStringLiteral("%1 \"%2\" is not a port number")
                          .arg(settings::key(SettingId::DatabasePort), port);
    }
    // A port error found above is kept rather than overwritten by this one.
    if (d.error.isEmpty() && (d.host.isEmpty() || d.name.isEmpty() || d.user.isEmpty()))
        d.error = QStringLiteral("QPSQL needs %1, %2 and %3")
                      .arg(settings::key(SettingId::DatabaseHost), settings::key(SettingId::DatabaseName),
                           key(SettingId::DatabaseUser));
    return d;
}

bool openToOthers(QFileDevice::Permissions permissions) {
    // Owner bits don't count: 0600 and 0400 pass, 0640 and 0604 do not.
    return permissions & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

PasswordRead readPasswordFile(const QString& path) {
    PasswordRead r;
    const QFileInfo info(path);
    if (!info.isFile()) {
        r.error = QStringLiteral("the password file %1 does not exist").arg(path);
        return r;
    }
    // Checked before the file is opened, so a password exposed to others is never read.
    if (openToOthers(QFile::permissions(path))) {
        r.error = QStringLiteral("the password file %1 is open to others than its owner; change "
                                 "the database password and keep the file 0600")
                      .arg(path);
        return r;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("cannot read the password file %1: %2").arg(path, f.errorString());
        return r;
    }
    QByteArray line = f.readLine();
    // Strips "\n" and "\r\n" alike. Blanks stay, unlike in the trimmed settings, since they may
    // belong to the password.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    // An empty file still sets the optional, to an empty password; only the error returns leave it
    // unset, which is how the caller tells them apart.
    r.password = QString::fromUtf8(line);
    return r;
}

ConnectionOutcome openRecordConnection(const DatabaseSettings& settings, const QString& sqliteFile,
                                       const QString& connectionName) {
    ConnectionOutcome out;
    // Must come before the engine is looked at: an unknown driver leaves engine at its SQLite
    // default, and the station would otherwise quietly open the local file. Refusing here also
    // leaves a connection already registered under this name untouched.
    if (!settings.usable()) {
        out.refused = true;
        out.error = settings.error;
        return out;
    }
    if (settings.engine == SqlEngine::SQLite) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(sqliteFile);
        out.open = db.open();
        if (!out.open)
            out.error = db.lastError().text();
        return out;
    }
    QString password;
    if (!settings.passwordFile.isEmpty()) {
        const PasswordRead read = readPasswordFile(settings.passwordFile);
        if (!read.password) {
            out.refused = true;
            out.error = read.error;
            return out;
        }
        password = *read.password;
    }
    // db is only a handle; the connection outlives it under connectionName, and Qt lets only the
    // thread that created it use it.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (!db.isValid()) {
        out.refused = true;
        out.error = QStringLiteral("the Qt driver QPSQL is not installed (libqt6sql6-psql)");
        return out;
    }
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setDatabaseName(settings.name);
    db.setUserName(settings.user);
    db.setPassword(password);
    // Options take effect when the connection opens, so they are set before open().
    db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(kConnectTimeoutSeconds));
    out.open = db.open();
    if (!out.open) {
        out.error = db.lastError().text();
        qCWarning(lcRecords).noquote() << "record server" << settings.host << settings.port
                                       << settings.name << "does not answer:" << out.error;
    }
    return out;
}

} // namespace records
