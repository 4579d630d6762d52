// profilon-db migrate --from SQLITE_FILE [--settings FILE]
// Copies a station's records from its SQLite file into the record store its settings name
// (a site's PostgreSQL server), once: records already there are left alone.

#include "app/LocalDatabase.h"
#include "app/SchemaMigrations.h"
#include "app/SeedPasswords.h"
#include "app/StationSettings.h"
#include "records/DatabaseSettings.h"
#include "tools/db/RecordCopy.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>

#include <cstdio>
#include <memory>

namespace {

// Scripts can tell the outcomes apart by these values. Usage also covers settings that name the
// source file as its own target, and RowsRefused means that the copy ran to its end with some rows
// left out.
enum Exit { Ok = 0, Usage = 1, SourceUnusable = 2, TargetUnusable = 3, RowsRefused = 4 };

} // namespace

// Works in a fixed order: arguments, source, settings, target, schema, copy. Nothing is written to
// the target until the source has been opened, and each stage that fails ends the program with its
// own message and exit code.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("profilon-db"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("profilon-db migrate: copies a station's records from its SQLite file "
                       "into the record store its settings name (Database/...), once."));
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("migrate"));
    const QCommandLineOption from(QStringLiteral("from"),
                                  QStringLiteral("The station's SQLite database file."),
                                  QStringLiteral("SQLITE_FILE"));
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"),
        QStringLiteral("Settings ini file (default: the station's settings store)."),
        QStringLiteral("FILE"));
    parser.addOptions({from, settingsOption});
    parser.addHelpOption();
    parser.addVersionOption();
    // process prints and exits by itself for --help, --version and options it does not know, so
    // the code below sees only a command line that parsed.
    parser.process(app);
    // The list must be exactly one word, so a missing command and an extra argument both end in
    // the help text.
    if (parser.positionalArguments() != QStringList{QStringLiteral("migrate")} ||
        !parser.isSet(from)) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return Usage;
    }

    const QString sourceFile = parser.value(from);
    // Gives a plain message for a missing file, and for a directory, before the driver is
    // involved.
    if (!QFileInfo(sourceFile).isFile()) {
        std::fprintf(stderr, "profilon-db: no file %s\n", qPrintable(sourceFile));
        return SourceUnusable;
    }
    // The connection name is how copyStationRecords finds this database later, so it must match
    // the name passed there.
    QSqlDatabase source = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("source"));
    source.setDatabaseName(sourceFile);
    // Must be set before open to take effect. Read-only keeps the station's own records from being
    // changed by the copy.
    source.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!source.open()) {
        std::fprintf(stderr, "profilon-db: cannot open %s: %s\n", qPrintable(sourceFile),
                     qPrintable(source.lastError().text()));
        return SourceUnusable;
    }

    std::unique_ptr<QSettings> settings =
        parser.isSet(settingsOption)
            ? std::make_unique<QSettings>(parser.value(settingsOption), QSettings::IniFormat)
            : app::settings::openStationSettings();
    const records::DatabaseSettings where = records::readDatabaseSettings(*settings);
    const QString targetFile = QString::fromLatin1(app::kDefaultDatabasePath);
    // Canonical paths see through links and relative names, so two spellings of one file compare
    // equal. A target that does not exist yet has an empty canonical path, which cannot equal that
    // of the source, known to exist by now. With a server engine the local path does not matter.
    if (where.engine == records::SqlEngine::SQLite &&
        QFileInfo(targetFile).canonicalFilePath() == QFileInfo(sourceFile).canonicalFilePath()) {
        std::fprintf(stderr, "profilon-db: the settings name %s itself as the record store\n",
                     qPrintable(sourceFile));
        return Usage;
    }
    const QString target = QStringLiteral("target");
    const records::ConnectionOutcome opened = records::openRecordConnection(where, targetFile, target);
    if (!opened.open) {
        std::fprintf(stderr, "profilon-db: the record store cannot be opened: %s\n",
                     qPrintable(opened.error));
        return TargetUnusable;
    }
    // Comes before the copy because the inserts need the current tables and columns in the target,
    // which may be a new and empty store.
    const app::schema::MigrationResult migrated = app::schema::migrate(
        QSqlDatabase::database(target, false), app::seedPasswordsFromSettings(*settings));
    if (!migrated.ok) {
        std::fprintf(stderr, "profilon-db: the record store's schema cannot be brought up to date: %s\n",
                     qPrintable(migrated.error));
        return TargetUnusable;
    }
    const tools::db::CopyResult copied = tools::db::copyStationRecords(QStringLiteral("source"), target);
    // Set when the MEASURE table is missing or cannot be read, hence the source's exit code. Rows
    // the target turned down are counted instead.
    if (!copied.error.isEmpty()) {
        std::fprintf(stderr, "profilon-db: %s: %s\n", qPrintable(sourceFile), qPrintable(copied.error));
        return SourceUnusable;
    }
    std::printf("copied %d records, %d already there, %d refused; %d outbox entries copied\n",
                copied.copied, copied.alreadyThere, copied.refused, copied.outboxCopied);
    // Records already there do not count as a failure, so repeating a finished migration still
    // returns 0.
    return copied.refused > 0 ? RowsRefused : Ok;
}
