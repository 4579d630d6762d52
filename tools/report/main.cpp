// profilon-report --id SERIAL --out FILE.pdf [--database PATH] [--template PATH] [--settings PATH]

#include "tools/report/ReportCommand.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // Fonts and pictures need a GUI application, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("profilon-report"));

    tools::report::ReportOptions options;
    QString message;
    if (!tools::report::parseArguments(QGuiApplication::arguments(), options, message)) {
        std::fputs(qPrintable(message), stderr);
        return tools::report::Usage;
    }
    QString errors;
    const int code = tools::report::runReport(options, errors);
    if (!errors.isEmpty())
        std::fprintf(stderr, "profilon-report: %s", qPrintable(errors));
    return code;
}
