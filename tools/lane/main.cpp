// profilon-lane: the station without its window. Starts the engine against the scanners of the
// ini file, builds the background, arms, and prints every vehicle's result as one JSON line
// (the format of profilon-replay --json, with the vehicle's session under "session") until
// interrupted or N results are printed.
//
//   profilon-lane [--ini PATH] [--count N] [--measure-type N | --vehicle-type CODE]
//                 [--registered LxWxH] [--pictures DIR]

#include "LiveRun.h"

#include "station/VehicleTypes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

// The signal handlers only store this flag and a timer in main acts on it, because Qt calls such
// as exit() may not be made from a signal handler.
std::atomic<bool> interrupted{false};

constexpr int kExitUsage = 1;

// Accepts a whole decimal number from 0 up to the largest int. Empty text, letters and overflow
// make toInt fail, while "-5" is converted and then refused by the sign test, so value is
// meaningful only when the result is true.
bool parseNumber(const QString& text, int& value) {
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value >= 0;
}

// "4600x1800x1480": three positive millimetre values.
bool parseDimensions(const QString& text, station::VehicleValues& values) {
    // "4600x1800" gives two parts and is refused by the count; "4600x1800x" gives three, but the
    // last is empty and fails as a number.
    const QStringList parts = text.split(QLatin1Char('x'));
    int l = 0, w = 0, h = 0;
    if (parts.size() != 3 || !parseNumber(parts[0], l) || !parseNumber(parts[1], w) || !parseNumber(parts[2], h) ||
        l == 0 || w == 0 || h == 0)
        return false;
    // Nothing is stored until all three numbers have passed, so a refused text leaves values as it
    // was.
    values.length = l;
    values.width = w;
    values.height = h;
    return true;
}

// The type box's entry for a code ("K33" -> "K33 轿车"); empty when there is none.
QString vehicleTypeEntry(const QString& code) {
    // The list may hold empty entries, which are skipped so that an empty code cannot match one.
    // The comparison is case-sensitive.
    for (const QString& entry : station::vehicleTypeEntries())
        if (!entry.isEmpty() && station::typeCode(entry) == code)
            return entry;
    return QString();
}

} // namespace

int main(int argc, char** argv) {
    // The application object comes first because the argument list, the timer and the event loop
    // below all depend on it.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("profilon-lane"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The station without its window: prints one JSON line per vehicle measured."));
    parser.addHelpOption();
    const QCommandLineOption iniOpt(
        QStringLiteral("ini"),
        QStringLiteral("Station ini file (default %1 here).").arg(QLatin1String(settings::kStationIniFile)),
        QStringLiteral("PATH"));
    const QCommandLineOption countOpt(QStringLiteral("count"),
                                      QStringLiteral("Stop after N results (default: run until interrupted)."),
                                      QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption measureTypeOpt(QStringLiteral("measure-type"),
                                            QStringLiteral("Evaluation for the vehicles: 0-8 or 15 (default 0)."),
                                            QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption vehicleTypeOpt(QStringLiteral("vehicle-type"),
                                            QStringLiteral("The vehicles' type code (K33, B18, ...): its evaluation is used."),
                                            QStringLiteral("CODE"));
    const QCommandLineOption registeredOpt(QStringLiteral("registered"),
                                           QStringLiteral("Registered length, width and height in mm (4600x1800x1480): the "
                                                          "vehicles are judged against them."),
                                           QStringLiteral("LxWxH"));
    const QCommandLineOption picturesOpt(QStringLiteral("pictures"),
                                         QStringLiteral("Draw the two model pictures of each vehicle into DIR."),
                                         QStringLiteral("DIR"));
    const QCommandLineOption pinOpt(QStringLiteral("pin-search"),
                                    QStringLiteral("Search a trailer's coupling pin in the light curtain's record "
                                                   "(the curtain as the ini's [CML] names it)."));
    parser.addOptions({iniOpt, countOpt, measureTypeOpt, vehicleTypeOpt, registeredOpt, picturesOpt, pinOpt});
    // Writes to stderr, which keeps stdout for the JSON lines, and hands back the exit code so
    // that a check can end main with a single return.
    const auto bad = [&parser](const QString& problem) {
        std::fprintf(stderr, "profilon-lane: %s\n%s", qPrintable(problem), qPrintable(parser.helpText()));
        return kExitUsage;
    };
    // parse() only reports problems, where process() would print and exit by itself; that is why
    // errors and help are handled by hand here.
    if (!parser.parse(app.arguments()))
        return bad(parser.errorText());
    // Asked for help, the program ignores the option values it has not checked yet and ends with
    // 0.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return bad(QStringLiteral("bad argument '%1'").arg(parser.positionalArguments().first()));
    lane::LiveOptions options;
    options.pinSearch = parser.isSet(pinOpt);
    if (parser.isSet(iniOpt))
        options.iniPath = parser.value(iniOpt).toStdString();
    // An omitted option yields its default "0" through the same conversion, which means no limit.
    if (!parseNumber(parser.value(countOpt), options.count))
        return bad(QStringLiteral("bad argument '--count %1'").arg(parser.value(countOpt)));
    // 8 and 15 pass, 9 to 14 and 16 do not.
    if (!parseNumber(parser.value(measureTypeOpt), options.measureType) ||
        (options.measureType > 8 && options.measureType != 15))
        return bad(QStringLiteral("bad argument '--measure-type %1'").arg(parser.value(measureTypeOpt)));
    if (parser.isSet(vehicleTypeOpt)) {
        // isSet is true only for an option written on the command line, so the default "0" of the
        // measure type does not count as a conflict.
        if (parser.isSet(measureTypeOpt))
            return bad(QStringLiteral("--vehicle-type and --measure-type exclude each other"));
        options.vehicleType = vehicleTypeEntry(parser.value(vehicleTypeOpt));
        if (options.vehicleType.isEmpty())
            return bad(QStringLiteral("bad argument '--vehicle-type %1': no such type").arg(parser.value(vehicleTypeOpt)));
        // Looked up only after an entry with this code was found, and it replaces the 0 that the
        // measure type's default left there.
        options.measureType = station::vehicleCategory(parser.value(vehicleTypeOpt));
    }
    // Without the option the registered values stay as constructed, and the vehicles are not
    // judged.
    if (parser.isSet(registeredOpt) && !parseDimensions(parser.value(registeredOpt), options.registered))
        return bad(QStringLiteral("bad argument '--registered %1'").arg(parser.value(registeredOpt)));
    // This option has no default, so leaving it out gives an empty directory and no pictures.
    options.pictureDirectory = parser.value(picturesOpt).toStdString();

    // Installed before the lane is started, so an interrupt during start-up does not kill the
    // process halfway; it is remembered until the event loop runs.
    std::signal(SIGINT, [](int) { interrupted = true; });
    std::signal(SIGTERM, [](int) { interrupted = true; });

    lane::LiveRun run(options);
    // Connected before start() so that no result can be emitted unheard. The flush matters when
    // stdout is a pipe or a file: it is then buffered in blocks, and a reader would otherwise wait
    // for many vehicles before seeing a line.
    QObject::connect(&run, &lane::LiveRun::result, [](const QJsonObject& r) {
        std::printf("%s\n", QJsonDocument(r).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
    });
    // The lane is shut down before the event loop is told to end, and the code given here becomes
    // the program's exit code.
    QObject::connect(&run, &lane::LiveRun::finished, &app, [&](int code) {
        run.shutdown();
        app.exit(code);
    });
    QTimer interruptPoll;
    // Runs only inside the event loop, so a signal takes effect within about 100 ms once the loop
    // is free. An interrupted run counts as a normal end, with exit code 0.
    QObject::connect(&interruptPoll, &QTimer::timeout, &app, [&] {
        if (interrupted) {
            run.shutdown();
            app.exit(0);
        }
    });
    interruptPoll.start(100);

    // start() has already printed its reason to stderr, so only the exit code is left to give.
    if (!run.start())
        return 1;
    return app.exec();
}
