// profilon-net: the integrator's check that a station can talk to its supervision service,
// with the station's own settings and the station's own calls.
//
//   profilon-net [--endpoint URL] [--settings PATH] [--timeout SECONDS] COMMAND
//     time                                   the service time of "18C50"
//     vehicle --plate P --plate-type T [--serial S] [--vin V]
//                                            the "18R03" record as JSON; exit 0 when found
//                                            with the item "M1"
// Exit status: 0 success, 1 the service failed or refused (its text on stderr), 2 bad usage.

#include "app/StationSettings.h"
#include "network/GsoapServiceCall.h"
#include "network/InspectionClient.h"
#include "ui/settings/SettingKeys.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

using ui::settings::SettingId;

struct Options {
    QString endpoint;
    QString settingsPath;
    int timeoutSeconds = 5;
    QString command;
    QString plate, plateType, serial, vin;
};

int usage(const char* problem) {
    std::fprintf(stderr, "profilon-net: %s\n", problem);
    std::fprintf(stderr,
                 "usage: profilon-net [--endpoint URL] [--settings PATH] [--timeout SECONDS] COMMAND\n"
                 "  time\n"
                 "  vehicle --plate P --plate-type T [--serial S] [--vin V]\n");
    return 2;
}

// The station's value of a key: the settings file given, or the station's own store.
class StationValues {
public:
    explicit StationValues(const QString& path)
        : store_(path.isEmpty() ? app::settings::openStationSettings()
                                : std::make_unique<QSettings>(path, QSettings::IniFormat)) {}
    QString text(SettingId id) const {
        const auto& key = ui::settings::keyInfo(id);
        return store_->value(QString::fromLatin1(key.path), QString::fromUtf8(key.defaultValue)).toString();
    }

private:
    std::unique_ptr<QSettings> store_;
};

void print(const QString& text) {
    std::printf("%s\n", text.toUtf8().constData());
}
void fail(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QString::fromLatin1(app::settings::kOrganisation));
    QCoreApplication::setApplicationName(QString::fromLatin1(app::settings::kStationApplication));
    const QStringList args = app.arguments();
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        auto next = [&](QString& into) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        bool ok = true;
        if (a == "--endpoint")
            ok = next(o.endpoint);
        else if (a == "--settings")
            ok = next(o.settingsPath);
        else if (a == "--timeout") {
            QString t;
            ok = next(t) && (o.timeoutSeconds = t.toInt()) > 0;
        } else if (a == "--plate")
            ok = next(o.plate);
        else if (a == "--plate-type")
            ok = next(o.plateType);
        else if (a == "--serial")
            ok = next(o.serial);
        else if (a == "--vin")
            ok = next(o.vin);
        else if (!a.startsWith("--") && o.command.isEmpty())
            o.command = a;
        else
            return usage(qPrintable("unknown argument " + a));
        if (!ok)
            return usage(qPrintable(a + " needs a value"));
    }
    if (o.command.isEmpty())
        return usage("no command");

    const StationValues station(o.settingsPath);
    network::ServiceEndpoint endpoint;
    endpoint.url = (o.endpoint.isEmpty() ? station.text(SettingId::Endpoint) : o.endpoint).toLatin1();
    endpoint.jkxlh = station.text(SettingId::Jkxlh).toLatin1();
    endpoint.connectTimeoutSeconds = endpoint.sendTimeoutSeconds = endpoint.receiveTimeoutSeconds = o.timeoutSeconds;
    network::GsoapServiceCall call(endpoint);
    network::InspectionClient client(call);
    const QString requester = station.text(SettingId::LocalIP);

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
        if (q.answered) {
            QJsonObject record;
            for (const auto& [key, value] : q.reply.record)
                record.insert(key, value);
            print(QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Indented)).trimmed());
        }
        if (!q.found()) {
            fail(QStringLiteral("无法正常查询车辆登录信息，或不存在外廓尺寸检测项目！"));
            return 1;
        }
        return 0;
    }
    return usage(qPrintable("unknown command " + o.command));
}
