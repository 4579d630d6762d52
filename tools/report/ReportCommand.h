#pragma once

#include <QString>
#include <QStringList>

namespace tools::report {

// Exit codes of profilon-report.
enum ExitCode : int {
    Ok = 0,
    Usage = 1,
    DatabaseUnusable = 2,
    UnknownId = 3,
    TemplateUnreadable = 4,
    OutputUnwritable = 5,
};

struct ReportOptions {
    QString id;
    QString output;
    QString database;     // default "../database/database.db"
    QString templatePath; // default "../html/printMeasureQB.htm", else the installed one
    QString settings;     // ini file; empty: the station's own settings store
};

// Parses the arguments (argv[0] first). On failure returns false with the message to print.
bool parseArguments(const QStringList& arguments, ReportOptions& options, QString& message);

// Renders the report of the stored record; messages for the operator go to errors.
int runReport(const ReportOptions& options, QString& errors);

} // namespace tools::report
