// profilon-lane: the station without its window. Starts the engine against the scanners of the
// ini file, builds the background, arms, and prints every vehicle's result as one JSON line
// (the format of profilon-replay --json) until interrupted or N results are printed.
//
//   profilon-lane [--ini PATH] [--count N] [--measure-type N] [--pictures DIR]

#include "LiveRun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

std::atomic<bool> interrupted{false};

constexpr int kExitUsage = 1;

bool parseNumber(const QString& text, int& value) {
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value >= 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("profilon-lane"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The station without its window: prints one JSON line per vehicle measured."));
    parser.addHelpOption();
    const QCommandLineOption iniOpt(
        QStringLiteral("ini"),
        QStringLiteral("Station ini file (default %1 here).").arg(QLatin1String(engine::kStationIniFile)),
        QStringLiteral("PATH"));
    const QCommandLineOption countOpt(QStringLiteral("count"),
                                      QStringLiteral("Stop after N results (default: run until interrupted)."),
                                      QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption measureTypeOpt(QStringLiteral("measure-type"),
                                            QStringLiteral("Evaluation for the vehicles: 0-8 or 15 (default 0)."),
                                            QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption picturesOpt(QStringLiteral("pictures"),
                                         QStringLiteral("Draw the two model pictures of each vehicle into DIR."),
                                         QStringLiteral("DIR"));
    parser.addOptions({iniOpt, countOpt, measureTypeOpt, picturesOpt});
    const auto bad = [&parser](const QString& problem) {
        std::fprintf(stderr, "profilon-lane: %s\n%s", qPrintable(problem), qPrintable(parser.helpText()));
        return kExitUsage;
    };
    if (!parser.parse(app.arguments()))
        return bad(parser.errorText());
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return bad(QStringLiteral("bad argument '%1'").arg(parser.positionalArguments().first()));
    lane::LiveOptions options;
    if (parser.isSet(iniOpt))
        options.iniPath = parser.value(iniOpt).toStdString();
    if (!parseNumber(parser.value(countOpt), options.count))
        return bad(QStringLiteral("bad argument '--count %1'").arg(parser.value(countOpt)));
    if (!parseNumber(parser.value(measureTypeOpt), options.measureType) ||
        (options.measureType > 8 && options.measureType != 15))
        return bad(QStringLiteral("bad argument '--measure-type %1'").arg(parser.value(measureTypeOpt)));
    options.pictureDirectory = parser.value(picturesOpt).toStdString();

    std::signal(SIGINT, [](int) { interrupted = true; });
    std::signal(SIGTERM, [](int) { interrupted = true; });

    lane::LiveRun run(options);
    QObject::connect(&run, &lane::LiveRun::result, [](const QJsonObject& r) {
        std::printf("%s\n", QJsonDocument(r).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
    });
    QObject::connect(&run, &lane::LiveRun::finished, &app, [&](int code) {
        run.shutdown();
        app.exit(code);
    });
    QTimer interruptPoll;
    QObject::connect(&interruptPoll, &QTimer::timeout, &app, [&] {
        if (interrupted) {
            run.shutdown();
            app.exit(0);
        }
    });
    interruptPoll.start(100);

    if (!run.start())
        return 1;
    return app.exec();
}
