/*
 * Renders one stored measurement record to a PDF from the command line. parseArguments turns the
 * arguments into ReportOptions or into a text to show; runReport then reads the template, opens
 * the database, finds the record, fills the template and writes the file. The first step that
 * fails puts a message into errors and ends the run with a status, so the output is not touched
 * until everything before it has worked. ReadOnlyDatabase and RecordStore share one Qt connection
 * by its name, so the former has to outlive the latter.
 */
#include "tools/report/ReportCommand.h"

#include "app/LocalDatabase.h"
#include "app/StationSettings.h"
#include "records/RecordStore.h"
#include "records/ReportTemplate.h"
#include "records/ReportValues.h"
#include "records/report/ReportRendering.h"
#include "settings/StoredValues.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>

#include <memory>

namespace tools::report {
namespace {

// Qt keeps connections by name for the whole process, and adding one under a name in use replaces
// it, so only one ReadOnlyDatabase may exist at a time.
const char* const kConnection = "profilon-report";

// An empty path selects the station's own settings store. A given file is read explicitly as ini,
// because the native format differs by platform.
records::MeasureOptions measureOptions(const QString& settingsFile) {
    std::unique_ptr<QSettings> store =
        settingsFile.isEmpty() ? app::settings::openStationSettings()
                               : std::make_unique<QSettings>(settingsFile, QSettings::IniFormat);
    using settings::SettingId;
    records::MeasureOptions o;
    o.weighing = settings::flag(*store, SettingId::MeasureWeight);
    o.axleDistances = settings::flag(*store, SettingId::CheckAxisDistance);
    o.fender = settings::flag(*store, SettingId::MeasureFender);
    o.cargoBox = settings::flag(*store, SettingId::MeasureCargobox);
    return o;
}

// The station's database, read only: a report never changes it.
class ReadOnlyDatabase {
public:
    // A failure is kept in error_ instead of thrown, so the caller has to check error() before
    // using the connection. The handle is local on purpose: a member would still refer to the
    // connection when the destructor removes it.
    explicit ReadOnlyDatabase(const QString& path) {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QString::fromLatin1(kConnection));
        db.setDatabaseName(path);
        // Has to be set before open, since connect options take effect only when the connection is
        // opened.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // Checked first so that a mistyped path is named in the message rather than left to the
        // driver's general error.
        if (!QFileInfo::exists(path))
            error_ = QStringLiteral("no database file %1").arg(path);
        else if (!db.open())
            error_ = db.lastError().text();
    }
    // The false keeps the lookup from opening a connection that failed to open. Its temporary
    // handle is gone by the end of the statement, as removeDatabase wants no handle left in use.
    ~ReadOnlyDatabase() {
        QSqlDatabase::database(QString::fromLatin1(kConnection), false).close();
        QSqlDatabase::removeDatabase(QString::fromLatin1(kConnection));
    }
    QString error() const { return error_; }

private:
    QString error_;
};

} // namespace

// The first argument must be the program name, which the parser skips. False covers a request for
// help as well as an error; message then holds the text to show, and options is left as it was.
bool parseArguments(const QStringList& arguments, ReportOptions& options, QString& message) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Renders the report of a stored measurement record to a PDF file."));
    const QCommandLineOption id(QStringLiteral("id"), QStringLiteral("Serial number (流水号)."),
                                QStringLiteral("SERIAL"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("PDF file to write."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("Station database."), QStringLiteral("PATH"),
                                      QString::fromLatin1(app::kDefaultDatabasePath));
    const QCommandLineOption templ(QStringLiteral("template"), QStringLiteral("Report template."),
                                   QStringLiteral("PATH"),
                                   records::defaultTemplatePath());
    const QCommandLineOption settings(
        QStringLiteral("settings"),
        QStringLiteral("Settings ini file (default: the station's settings store)."),
        QStringLiteral("PATH"));
    parser.addOptions({id, out, database, templ, settings});
    parser.addHelpOption();
    if (!parser.parse(arguments)) {
        message = parser.errorText() + QLatin1Char('\n') + parser.helpText();
        return false;
    }
    // Comes before the check for required options, so --help works alone.
    if (parser.isSet(QStringLiteral("help"))) {
        message = parser.helpText();
        return false;
    }
    // Stray positional arguments are refused here too.
    if (!parser.isSet(id) || !parser.isSet(out) || !parser.positionalArguments().isEmpty()) {
        message = QStringLiteral("--id and --out are required\n") + parser.helpText();
        return false;
    }
    options.id = parser.value(id);
    options.output = parser.value(out);
    options.database = parser.value(database);
    options.templatePath = parser.value(templ);
    // Stays empty without --settings, which measureOptions takes as the station's store.
    options.settings = parser.value(settings);
    return true;
}

int runReport(const ReportOptions& options, QString& errors) {
    const std::optional<QString> templateText = records::readReportTemplate(options.templatePath);
    if (!templateText) {
        errors = QStringLiteral("cannot read the report template %1\n").arg(options.templatePath);
        return TemplateUnreadable;
    }
    // Declared before the store, so it is destroyed after it and the connection stays open for
    // both of the store's reads, the record and the department.
    ReadOnlyDatabase db(options.database);
    if (!db.error().isEmpty()) {
        errors =
            QStringLiteral("cannot open the database %1: %2\n").arg(options.database, db.error());
        return DatabaseUnusable;
    }
    const records::RecordStore store(QString::fromLatin1(kConnection));
    const records::RecordStore::Found found = store.find(options.id);
    // A query that failed is kept apart from a record that is not there: the first counts as an
    // unusable database, the second as an unknown id.
    if (found.status == records::RecordStore::Lookup::Failed) {
        errors = QStringLiteral("cannot read the records of %1: %2\n")
                     .arg(options.database, found.error);
        return DatabaseUnusable;
    }
    if (found.status == records::RecordStore::Lookup::Absent) {
        errors = QStringLiteral("no record with id %1 in %2\n").arg(options.id, options.database);
        return UnknownId;
    }
    const records::ReportInput input = records::storedRecordReport(
        found.record, store.reportDepartment(), measureOptions(options.settings));
    const QString html = records::fillReportTemplate(*templateText, records::reportValues(input));
    QString writeError;
    if (!records::report::renderHtmlToPdf(html, options.output, &writeError)) {
        errors = QStringLiteral("cannot write %1: %2\n").arg(options.output, writeError);
        return OutputUnwritable;
    }
    return Ok;
}

} // namespace tools::report
