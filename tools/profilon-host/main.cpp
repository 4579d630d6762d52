// profilon-host: the controlling host's side of a station in remote control mode, for
// integrators who want to see the link work before their own host speaks it.
//
//   profilon-host [--station HOST:PORT] [--listen HOST:PORT] COMMAND
//     watch [--count N]                 each status datagram as a JSON line
//     send CODE [VEHICLE CHECKTYPE STARTAXLE]
//                                       one command (3..11; 7 with its vehicle code and the
//                                       check-type and start-axle indices)
//     measure VEHICLE [--check-type I] [--start-axle I] [--lane HOST:PORT [--speed MM_PER_S]]
//                     [--timeout S]
//                                       a whole measurement: switch on if off, background,
//                                       next, start, wait for the result, save; prints the
//                                       result and the save's status code. --lane asks the
//                                       lane simulator's control port to drive VEHICLE through.
// --station: where the station takes commands ("V1.0/LocalIP", "V1.0/LocalPort"; default
// 127.0.0.1:9966); --listen: where it sends its status ("V1.0/ServerIP", "V1.0/ServerPort";
// default 127.0.0.1:7788). Commands leave from the --listen address: the station takes them
// from that address only.
// Exit status: watch and send 0 when done; measure 0 when a result arrived (whatever the save
// said); 1 the station did not answer or refused; 2 bad usage.

#include "tools/profilon-host/HostSession.h"
#include "station/remote/RemoteDatagrams.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QThread>

#include <cstdio>

namespace {

using station::remote::StatusDatagram;

struct Endpoint {
    QHostAddress address;
    quint16 port = 0;
};

std::optional<Endpoint> parseEndpoint(const QString& text) {
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return std::nullopt;
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok);
    QHostAddress address(text.left(colon));
    if (!ok || port > 65535 || address.isNull())
        return std::nullopt;
    return Endpoint{address, static_cast<quint16>(port)};
}

// Flushes after each line, so that a program reading through a pipe sees a status when it arrives
// and not when the buffer fills.
void printJson(const QJsonObject& o) {
    std::printf("%s\n", QJsonDocument(o).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

// Takes the object by value: the "event" key is added to a copy, and the caller's object stays as
// it was.
void printEvent(const char* event, QJsonObject o) {
    o[QStringLiteral("event")] = QString::fromLatin1(event);
    printJson(o);
}

// Returns the exit status 1, so that a caller can report and leave in one statement.
int fail(const QString& text) {
    std::fprintf(stderr, "profilon-host: %s\n", qPrintable(text));
    return 1;
}

// Names the status code read after the save command. Codes outside 7..10 fall to the default,
// among them the 0 that measure passes when no status came at all.
const char* saveText(int code) {
    switch (code) {
    case 7:
        return "refused: record data incomplete";
    case 8:
        return "serial number already stored";
    case 9:
        return "saved";
    case 10:
        return "save failed";
    default:
        return "no save outcome";
    }
}

// Engine states of the status datagram.
constexpr int kStopped = 1, kStarted = 3, kInitFailed = 4, kBackgroundReady = 6,
              kBackgroundFailed = 7, kWaiting = 8, kMeasuring = 9;

// A count of 0 or less, 0 being the option's default, runs until the process is ended. Seconds
// without a status do not count: with a count of 3 the loop goes on until three statuses are
// printed, however long that takes.
int watch(host::HostSession& session, int count) {
    for (int seen = 0; count <= 0 || seen < count;) {
        if (auto status = session.next(1000)) {
            printJson(host::statusJson(*status));
            ++seen;
        }
    }
    return 0;
}

// Sends one text line, for H11 at 1000 mm/s "vehicle H11 1000", to the lane's control port over
// TCP. True means that the line was written, not that the simulator accepted it.
bool driveThrough(const Endpoint& lane, const QString& vehicle, int speed) {
    QTcpSocket control;
    control.connectToHost(lane.address, lane.port);
    if (!control.waitForConnected(3000))
        return false;
    control.write(QStringLiteral("vehicle %1 %2\n").arg(vehicle).arg(speed).toUtf8());
    const bool written = control.waitForBytesWritten(3000);
    // Gives the simulator up to a second to answer before the socket closes on return. The answer
    // is not read, and its absence does not change the result.
    control.waitForReadyRead(1000);
    return written;
}

// The values of one measure run. speed matters only when lane is set; without a lane the tool
// waits for a vehicle that something else sends through.
struct MeasureOptions {
    QString vehicle;
    int checkType = 0;
    int startAxle = 0;
    std::optional<Endpoint> lane;
    int speed = 1000;
    int timeoutSeconds = 120;
};

// Walks the station through a measurement by reading its state after each command: the UDP link
// gives no other answer, so the results of send are not looked at and a lost command shows up as a
// wait that runs out. The first status decides which steps are needed, and each failure ends the
// run with exit status 1.
int measure(host::HostSession& session, const MeasureOptions& m) {
    // Encoded before anything is sent, so that a bad vehicle code ends the run before the station
    // is switched on for nothing.
    const QByteArray start = station::remote::encodeCommand(7, m.vehicle, m.checkType, m.startAxle);
    if (start.isEmpty())
        return fail(QStringLiteral("a vehicle code is three characters, e.g. H11"));
    auto status = session.next(3000);
    if (!status)
        return fail(QStringLiteral("no status datagram: is the station in remote control mode and "
                                   "sending to the --listen address (V1.0/ServerIP, V1.0/ServerPort)?"));
    bool met = false;
    // The returned predicate holds the initializer_list itself, which does not own its values.
    // They live until the end of the full expression that calls stateIn, so pass the predicate
    // straight to until, as below, and do not keep it in a variable.
    const auto stateIn = [](std::initializer_list<int> states) {
        return [states](const StatusDatagram& s) {
            return std::find(states.begin(), states.end(), s.engineState) != states.end();
        };
    };

    if (status->engineState == kStopped || status->engineState == kInitFailed) {
        printEvent("command", {{"code", 3}, {"action", "switch on"}});
        session.send(station::remote::encodeCommand(3));
        // Later states count as switched on as well, since the station may have moved past
        // kStarted by the first status that is read.
        status = session.until(stateIn({kStarted, kBackgroundReady, kWaiting, kMeasuring}), 60000, &met);
        if (!met)
            return fail(QStringLiteral("the devices did not switch on (state %1)").arg(status ? status->engineState : 0));
    }
    // Reached with kStarted either from the first status or from the switch-on above. A station
    // that already has its background skips this step.
    if (status->engineState == kStarted || status->engineState == kBackgroundFailed) {
        printEvent("command", {{"code", 5}, {"action", "background"}});
        session.send(station::remote::encodeCommand(5));
        // kBackgroundFailed does not end this wait, because a status sent before the command may
        // still show it. A background that fails again is therefore reported when the 120 s are
        // over.
        status = session.until(stateIn({kBackgroundReady, kWaiting}), 120000, &met);
        if (!met)
            return fail(QStringLiteral("no background (state %1)").arg(status ? status->engineState : 0));
    }
    printEvent("command", {{"code", 6}, {"action", "next measurement"}});
    session.send(station::remote::encodeCommand(6));
    // The state cannot show that this command was handled, as it may have been kWaiting before and
    // after. So a status from after a settling time is taken, here at most 300 + 3000 ms later.
    status = session.after(300, 3000);
    // A station found measuring at the outset passes both blocks above untouched and ends here if
    // it is still measuring.
    if (!status || status->engineState == kMeasuring)
        return fail(QStringLiteral("the next measurement was not prepared (status %1)").arg(status ? status->statusCode : 0));

    printEvent("command", {{"code", 7}, {"action", "start"}, {"vehicle", m.vehicle}});
    session.send(start);
    // kMeasuring is the sign that the start was accepted. When it does not come within 5 s, the
    // status code of the last status goes into the message.
    status = session.until(stateIn({kMeasuring}), 5000, &met);
    if (!met)
        return fail(QStringLiteral("the start was refused (status %1)").arg(status ? status->statusCode : 0));
    printEvent("armed", host::statusJson(*status));
    // Has to come after the wait for kMeasuring: a vehicle sent earlier could pass before the
    // station is measuring.
    if (m.lane && !driveThrough(*m.lane, m.vehicle, m.speed))
        return fail(QStringLiteral("the lane simulator's control port does not answer"));

    // A result fills the measured length; a passage that could not be measured says so in the
    // status code (15 device fault, 16 over speed, 17 not evaluated).
    status = session.until(
        [](const StatusDatagram& s) {
            return s.measured[0] != 0 || s.statusCode == 15 || s.statusCode == 16 || s.statusCode == 17;
        },
        m.timeoutSeconds * 1000, &met);
    // From here on met is true, so status holds a value and can be read without a check.
    if (!met)
        return fail(QStringLiteral("no result within %1 s").arg(m.timeoutSeconds));
    // The wait also ends on the codes 15 to 17 with a length of 0; that is the case refused here.
    // A length other than 0 wins over the code: a status with length 12000 and code 17 goes on as
    // a result.
    if (status->measured[0] == 0) {
        printEvent("refused", host::statusJson(*status));
        return fail(QStringLiteral("the passage was not measured (status %1)").arg(status->statusCode));
    }
    printEvent("result", host::statusJson(*status));

    // The result is printed before the save is asked for, so a refused or unanswered save cannot
    // lose it. Code 0 stands for no status at all, and the exit status stays 0 either way.
    session.send(station::remote::encodeCommand(8));
    status = session.after(300, 3000);
    const int code = status ? status->statusCode : 0;
    printEvent("save", {{"status", code}, {"outcome", QString::fromLatin1(saveText(code))}});
    return 0;
}

} // namespace

// Checks the options and both endpoints first, then binds the session, then picks the command by
// its name and its number of arguments. Wrong input returns 2 through usage, a failing link 1
// through fail.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("profilon-host"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The controlling host's side of the station's UDP link."));
    parser.addHelpOption();
    const QCommandLineOption stationOpt(QStringLiteral("station"), QStringLiteral("Where the station takes commands."),
                                        QStringLiteral("HOST:PORT"), QStringLiteral("127.0.0.1:9966"));
    const QCommandLineOption listenOpt(QStringLiteral("listen"), QStringLiteral("Where the station sends its status."),
                                       QStringLiteral("HOST:PORT"), QStringLiteral("127.0.0.1:7788"));
    const QCommandLineOption countOpt(QStringLiteral("count"), QStringLiteral("watch: stop after N datagrams."),
                                      QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption checkTypeOpt(QStringLiteral("check-type"), QStringLiteral("measure: check-type index."),
                                          QStringLiteral("I"), QStringLiteral("0"));
    const QCommandLineOption startAxleOpt(QStringLiteral("start-axle"), QStringLiteral("measure: start-axle index."),
                                          QStringLiteral("I"), QStringLiteral("0"));
    const QCommandLineOption laneOpt(QStringLiteral("lane"), QStringLiteral("measure: the lane simulator's control port."),
                                     QStringLiteral("HOST:PORT"));
    const QCommandLineOption speedOpt(QStringLiteral("speed"), QStringLiteral("measure: speed for --lane, mm/s."),
                                      QStringLiteral("MM_PER_S"), QStringLiteral("1000"));
    const QCommandLineOption timeoutOpt(QStringLiteral("timeout"), QStringLiteral("measure: seconds to wait for the result."),
                                        QStringLiteral("S"), QStringLiteral("120"));
    parser.addOptions({stationOpt, listenOpt, countOpt, checkTypeOpt, startAxleOpt, laneOpt, speedOpt, timeoutOpt});
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("watch | send CODE [VEHICLE CHECKTYPE STARTAXLE] | measure VEHICLE"));
    // Returns 2, so that each check below can report and leave in one statement.
    const auto usage = [](const char* problem) {
        std::fprintf(stderr, "profilon-host: %s (see --help)\n", problem);
        return 2;
    };
    // parse, not process: a wrong option is bad usage (2), not a failure (1).
    if (!parser.parse(app.arguments()))
        return usage(qPrintable(parser.errorText()));
    // parse, unlike process, does not act on the help options itself, so they are answered here,
    // before the command is required.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }
    const QStringList args = parser.positionalArguments();
    const auto station = parseEndpoint(parser.value(stationOpt));
    const auto listen = parseEndpoint(parser.value(listenOpt));
    if (!station || !listen)
        return usage("--station and --listen take HOST:PORT with an IP address");
    if (args.isEmpty())
        return usage("no command");
    const QString command = args.first();
    // toInt leaves 0 in the value when the text is no number, so the caller has to look at the
    // returned flag and not at the value.
    const auto number = [](const QString& text, int* value) {
        bool ok = false;
        *value = text.toInt(&ok);
        return ok;
    };

    host::HostSession session(station->address, station->port);
    QString error;
    // send needs no status: it leaves from the listen address on a port of its own, so it can
    // run beside a watch.
    if (!session.bind(listen->address, command == QLatin1String("send") ? 0 : listen->port, &error))
        return fail(QStringLiteral("cannot listen on %1: %2").arg(parser.value(listenOpt), error));

    if (command == QLatin1String("watch") && args.size() == 1) {
        int count = 0;
        if (!number(parser.value(countOpt), &count))
            return usage("--count takes a number");
        return watch(session, count);
    }
    // The sizes include the command word: "send 3" has 2 arguments, "send 7 H11 0 0" has 5. Any
    // other number falls through to the usage message at the end.
    if (command == QLatin1String("send") && (args.size() == 2 || args.size() == 5)) {
        int code = 0, checkType = 0, startAxle = 0;
        if (!number(args[1], &code) ||
            (args.size() == 5 && (!number(args[3], &checkType) || !number(args[4], &startAxle))))
            return usage("CODE, CHECKTYPE and STARTAXLE are numbers");
        if (code == 7 && args.size() != 5)
            return usage("command 7 takes VEHICLE CHECKTYPE STARTAXLE");
        const QByteArray bytes = station::remote::encodeCommand(code, args.size() == 5 ? args[2] : QString(),
                                                           checkType, startAxle);
        // Empty bytes mean that encodeCommand turned the values down. That is a fault of the
        // arguments, hence usage and not fail.
        if (bytes.isEmpty())
            return usage("CODE is 3..11, VEHICLE three characters");
        // 0 tells that the datagram left through the socket; UDP does not tell whether the station
        // received it.
        return session.send(bytes) ? 0 : fail(QStringLiteral("could not send"));
    }
    if (command == QLatin1String("measure") && args.size() == 2) {
        MeasureOptions m;
        m.vehicle = args[1];
        if (!number(parser.value(checkTypeOpt), &m.checkType) || !number(parser.value(startAxleOpt), &m.startAxle) ||
            !number(parser.value(speedOpt), &m.speed) || !number(parser.value(timeoutOpt), &m.timeoutSeconds))
            return usage("--check-type, --start-axle, --speed and --timeout take numbers");
        if (parser.isSet(laneOpt)) {
            // Parsed here and not at the time of the drive, so that a mistyped lane address is
            // found before any command goes to the station.
            m.lane = parseEndpoint(parser.value(laneOpt));
            if (!m.lane)
                return usage("--lane takes HOST:PORT");
        }
        return measure(session, m);
    }
    return usage("unknown command or wrong number of arguments");
}
