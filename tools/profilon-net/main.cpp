// profilon-net: the integrator's check that a station can talk to its supervision service,
// with the station's own settings and the station's own calls.
//
//   profilon-net [--endpoint URL] [--settings PATH] [--timeout SECONDS] COMMAND
//     time                                   the service time of "18C50"
//     vehicle --plate P --plate-type T [--serial S] [--vin V]
//                                            the "18R03" record as JSON; exit 0 when found
//                                            with the item "M1"
//     upload --id SERIAL [--database PATH]   sends a saved record's upload again from the
//                                            station's outbox (default database:
//                                            ../database/database.db, as the station finds it)
// Exit status: 0 success, 1 the service failed or refused (its text on stderr), 2 bad usage.

#include "app/StationSettings.h"
#include "network/GsoapServiceCall.h"
#include "network/InspectionClient.h"
#include "network/UploadOutbox.h"
#include "settings/StoredValues.h"
#include "settings/Stores.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

using settings::SettingId;

// The command line after parsing. The initial values of timeoutSeconds and database are the
// defaults and stay when the option is not given; an empty endpoint or settingsPath stands for the
// station's own.
struct Options {
    QString endpoint;
    QString settingsPath;
    int timeoutSeconds = 5;
    QString command;
    QString plate, plateType, serial, vin;
    QString id;
    QString database = QStringLiteral("../database/database.db");
};

// Returns 2, so that main can print the problem and leave in one statement.
int usage(const char* problem) {
    std::fprintf(stderr, "profilon-net: %s\n", problem);
    std::fprintf(stderr,
                 "usage: profilon-net [--endpoint URL] [--settings PATH] [--timeout SECONDS] COMMAND\n"
                 "  time\n"
                 "  vehicle --plate P --plate-type T [--serial S] [--vin V]\n"
                 "  upload --id SERIAL [--database PATH]\n");
    return 2;
}

// The station's value of a key: the settings file given, or the station's own store.
class StationValues {
public:
    // An empty path selects the station's own store, another path is read as an ini file.
    // QSettings does not fail on a file that does not exist, it just holds no keys.
    explicit StationValues(const QString& path)
        : store_(path.isEmpty() ? app::settings::openStationSettings()
                                : std::make_unique<QSettings>(path, QSettings::IniFormat)) {}
    QString text(SettingId id) const { return settings::stored(*store_, id).toString(); }

private:
    std::unique_ptr<QSettings> store_;
};

// Writes UTF-8 whatever the locale, unlike qPrintable, which converts to the local 8-bit encoding
// and could lose Chinese text.
void print(const QString& text) {
    std::printf("%s\n", text.toUtf8().constData());
}
// Only prints. The caller picks the exit status, because both 1 and 2 follow this call.
void fail(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

} // namespace

// Parses and checks the command line, builds the service client from the station's settings and
// the overrides, then runs the one command named. The client is set up before the command is
// looked at, but the service is first called inside the command's own block.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Set before a settings store is opened, because a QSettings built without names finds its
    // store through these two.
    QCoreApplication::setOrganizationName(QString::fromLatin1(settings::kOrganisation));
    QCoreApplication::setApplicationName(QString::fromLatin1(settings::kStationApplication));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The station's inspection-network calls, with the station's own settings."));
    // Gives the options no default value, so value() is empty for an option left out. The
    // fallbacks below depend on that.
    const auto option = [](const char* name, const char* description, const char* value) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromUtf8(description), QString::fromLatin1(value));
    };
    const QCommandLineOption endpointOpt = option("endpoint", "The service's URL (default: the station's).", "URL");
    const QCommandLineOption settingsOpt =
        option("settings", "Settings ini file (default: the station's settings store).", "PATH");
    const QCommandLineOption timeoutOpt =
        option("timeout", "Seconds per connect, send and receive (default 5).", "SECONDS");
    const QCommandLineOption plateOpt = option("plate", "vehicle: plate number.", "P");
    const QCommandLineOption plateTypeOpt = option("plate-type", "vehicle: plate type.", "T");
    const QCommandLineOption serialOpt = option("serial", "vehicle: inspection serial number.", "S");
    const QCommandLineOption vinOpt = option("vin", "vehicle: VIN.", "V");
    const QCommandLineOption idOpt = option("id", "upload: the saved record's serial number.", "SERIAL");
    const QCommandLineOption databaseOpt = option("database", "upload: the station database.", "PATH");
    parser.addOptions({endpointOpt, settingsOpt, timeoutOpt, plateOpt, plateTypeOpt, serialOpt, vinOpt, idOpt,
                       databaseOpt});
    parser.addPositionalArgument(QStringLiteral("COMMAND"),
                                 QStringLiteral("time | vehicle --plate P --plate-type T [--serial S] [--vin V] | "
                                                "upload --id SERIAL [--database PATH]"));
    parser.addHelpOption();
    if (!parser.parse(app.arguments())) {
        // A parse error without unknown names, such as an option that lacks its value, has its own
        // text. For unknown names the message is built here with the dashes put back: "x" is
        // reported as "-x", "foo" as "--foo".
        if (parser.unknownOptionNames().isEmpty())
            return usage(qPrintable(parser.errorText()));
        const QString name = parser.unknownOptionNames().first();
        return usage(qPrintable(QStringLiteral("unknown argument ") + (name.size() == 1 ? "-" : "--") + name));
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usage("no command");
    // Each command takes its inputs as options, so a second positional argument is refused, not
    // ignored.
    if (positional.size() > 1)
        return usage(qPrintable(QStringLiteral("unknown argument ") + positional[1]));
    Options o;
    o.command = positional.first();
    o.endpoint = parser.value(endpointOpt);
    o.settingsPath = parser.value(settingsOpt);
    // Assigns and tests in one go: "abc" gives 0 from toInt and is refused like "0" or "-3".
    // Without the option the right side is not evaluated and the 5 seconds stay.
    if (parser.isSet(timeoutOpt) && (o.timeoutSeconds = parser.value(timeoutOpt).toInt()) <= 0)
        return usage("--timeout needs a value");
    o.plate = parser.value(plateOpt);
    o.plateType = parser.value(plateTypeOpt);
    o.serial = parser.value(serialOpt);
    o.vin = parser.value(vinOpt);
    o.id = parser.value(idOpt);
    if (parser.isSet(databaseOpt))
        o.database = parser.value(databaseOpt);

    const StationValues station(o.settingsPath);
    network::ServiceEndpoint endpoint;
    // --endpoint replaces the URL alone; the values below still come from the settings, so another
    // server is called with the station's own identity.
    endpoint.url = (o.endpoint.isEmpty() ? station.text(SettingId::Endpoint) : o.endpoint).toLatin1();
    endpoint.jkxlh = station.text(SettingId::Jkxlh).toLatin1();
    endpoint.namespaceUri = station.text(SettingId::ServiceNamespace).toUtf8();
    // The same limit is set for connecting, sending and receiving separately. With 5, a slow call
    // can therefore last longer than 5 seconds in all.
    endpoint.connectTimeoutSeconds = endpoint.sendTimeoutSeconds = endpoint.receiveTimeoutSeconds = o.timeoutSeconds;
    network::GsoapServiceCall call(endpoint);
    network::InspectionClient client(call);
    const QString requester = station.text(SettingId::LocalIP);

    // Two failures are told apart: no value means that the service was not reached, an empty text
    // that it was reached but its answer held no readable time. Both exit with 1.
    if (o.command == "time") {
        const auto time = client.queryServerTime(requester);
        if (!time) {
            fail(QStringLiteral("不能连接服务器"));
            return 1;
        }
        if (time->isEmpty()) {
            fail(QStringLiteral("无法解析数据"));
            return 1;
        }
        print(*time);
        return 0;
    }
    if (o.command == "vehicle") {
        // Passes with a plate of at least 5 characters together with a type of exactly 2, or with
        // a serial number of exactly 17. A plate of 4 characters needs the serial number as well,
        // and a VIN alone is not enough. Checked before the service is called, hence exit status
        // 2.
        if (!(o.plate.size() > 4 && o.plateType.size() == 2) && o.serial.size() != 17) {
            fail(QStringLiteral("号牌号码和号牌类型或检测流水号，必须输入其中一种查询条件！"));
            return 2;
        }
        network::InspectionKeys id;
        id.organisation = station.text(SettingId::Jyjgbh);
        id.plateNumber = o.plate;
        id.plateType = o.plateType;
        id.serialNumber = o.serial;
        id.vin = o.vin;
        id.requester = requester;
        const network::VehicleQuery q = client.queryVehicleData(id);
        if (!q.reached) {
            fail(QStringLiteral("不能连接服务器"));
            return 1;
        }
        // Printed before found() is tested, so that a record which fails that test can still be
        // read on stdout while the message goes to stderr and the exit status is 1.
        if (q.answered) {
            QJsonObject record;
            for (const auto& [key, value] : q.reply.record)
                record.insert(key, value);
            // Indented JSON ends with a line break and print adds one, so the first is trimmed
            // off.
            print(QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Indented)).trimmed());
        }
        if (!q.found()) {
            fail(QStringLiteral("无法正常查询车辆登录信息，或不存在外廓尺寸检测项目！"));
            return 1;
        }
        return 0;
    }
    if (o.command == "upload") {
        if (o.id.isEmpty())
            return usage("upload needs --id SERIAL");
        // SQLite creates a missing database file when it opens it. Without this check a mistyped
        // path would leave an empty database behind and fail later with a misleading message.
        if (!QFile::exists(o.database)) {
            fail(QStringLiteral("no station database at ") + o.database);
            return 2;
        }
        // Without a connection name this becomes Qt's default connection. The outbox below is
        // handed no database, so the connection has to be open before it is used.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(o.database);
        if (!db.open()) {
            fail(QStringLiteral("cannot open ") + o.database);
            return 2;
        }
        network::UploadOutbox outbox;
        const auto entry = outbox.entry(o.id);
        if (!entry) {
            fail(QStringLiteral("record %1 has no upload in the outbox").arg(o.id));
            return 1;
        }
        // Sends the payload as the outbox holds it; the time passed along is that of this attempt,
        // not of the measurement.
        const network::UploadOutcome out = network::uploadResult(
            client, entry->payload, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        // Comes before the test for success, so that a failed attempt is recorded in the outbox
        // too.
        outbox.record(o.id, out, QDateTime::currentDateTime());
        if (!out.complete()) {
            fail(out.failure());
            return 1;
        }
        print(QStringLiteral("%1 uploaded").arg(o.id));
        return 0;
    }
    return usage(qPrintable("unknown command " + o.command));
}
