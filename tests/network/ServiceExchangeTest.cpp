// The station's calls over real SOAP against the stand-in service, in every way the service can
// misbehave, and the command-line check an integrator runs.

#include "network/GsoapServiceCall.h"
#include "tests/support/FreePort.h"
#include "network/InspectionClient.h"
#include "network/UploadOutbox.h"
#include "tools/inspection-service/StandInRegistry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>

using namespace network;

namespace {

// inspection-service on a port of its own, stopped with the test.
class StandIn {
public:
    // Picks a port, then starts the service with its log in the temporary folder. Extra arguments
    // such as --fail go last, so a test can choose a misbehaviour at start.
    explicit StandIn(const QStringList& extra = {}) : port_(fixture::freePort()) {
        log_ = dir_.filePath("service.log");
        process_.start(QStringLiteral(INSPECTION_SERVICE),
                       QStringList{"--listen", QStringLiteral("127.0.0.1:%1").arg(port_), "--vehicles",
                                   QStringLiteral(VEHICLES_JSON), "--log", log_} +
                           extra);
        // Waits up to ten seconds for the first output. The service is called only after it has
        // said that it listens; other output, or none, leaves started_ false, which the tests
        // assert on before going on.
        started_ = process_.waitForReadyRead(10000) && process_.readAllStandardOutput().startsWith("listening");
    }
    ~StandIn() {
        // The process has to be gone before the members are destroyed, because dir_ removes the
        // folder that holds its log.
        process_.kill();
        process_.waitForFinished();
    }
    bool started() const { return started_; }
    QByteArray url() const {
        return QStringLiteral("http://127.0.0.1:%1/jcjklw/services/jcjkService?wsdl").arg(port_).toLatin1();
    }
    // Every document the service received, one JSON object each.
    std::vector<QJsonObject> received() const {
        // The log is read from the start on each call, so the list covers the whole life of the
        // service. A log that cannot be opened gives an empty list, and the comparison of the
        // order then fails.
        std::vector<QJsonObject> lines;
        QFile file(log_);
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (!line.isEmpty())
                    lines.push_back(QJsonDocument::fromJson(line).object());
        return lines;
    }

private:
    QTemporaryDir dir_;
    int port_;
    QString log_;
    QProcess process_;
    bool started_ = false;
};

// The same limit is set for connecting, sending and receiving, each on its own, so one call can
// take longer in total than timeoutSeconds.
ServiceEndpoint endpoint(const QByteArray& url, int timeoutSeconds = 3) {
    ServiceEndpoint e;
    e.url = url;
    e.jkxlh = "test-serial";
    e.connectTimeoutSeconds = e.sendTimeoutSeconds = e.receiveTimeoutSeconds = timeoutSeconds;
    return e;
}

InspectionKeys registeredCar() {
    InspectionKeys id;
    id.organisation = "9900000375";
    id.plateNumber = QStringLiteral("京B 54321");
    id.plateType = "02";
    id.serialNumber = "11202612130000002";
    id.lineCode = "1";
    id.checkCount = "1";
    id.vin = "LSVAB12345C000001";
    id.deviceNumber = "99000007300215";
    id.requester = "127.0.0.1";
    return id;
}

TEST(ServiceExchange, theStationsCallsAgainstTheStandInService) {
    StandIn service;
    ASSERT_TRUE(service.started());
    GsoapServiceCall call(endpoint(service.url()));
    InspectionClient client(call);

    const auto time = client.queryServerTime("127.0.0.1");
    ASSERT_TRUE(time.has_value());
    // A time such as 2026-12-13 10:00:00 has 10 characters of date, a space and 8 of time, which
    // makes 19.
    EXPECT_EQ(time->size(), 19) << time->toStdString();

    const VehicleQuery car = client.queryVehicleData(registeredCar());
    EXPECT_TRUE(car.found());
    EXPECT_EQ(car.reply.field("syr"), QStringLiteral("张三")) << "UTF-8 through the SOAP strings";
    EXPECT_EQ(car.reply.field("cwkc"), QStringLiteral("4600"));

    EXPECT_TRUE(client.sendItemStart(registeredCar()).accepted());
    ResultValues values;
    values.length = "4598";
    values.inspector = QStringLiteral("检验员");
    EXPECT_TRUE(client.sendResults(registeredCar(), values).accepted());
    EXPECT_TRUE(client.sendPhoto(registeredCar(), "/9j/AA==", "2026-12-13 10:00:00").accepted());
    EXPECT_TRUE(client.sendItemEnd(registeredCar()).accepted());

    const auto got = service.received();
    std::vector<QString> order;
    for (const auto& line : got)
        order.push_back(line["jkid"].toString());
    // Six entries for six client calls, although the item's start and end also ask for the clock:
    // getSerTime carries no document, so it leaves no entry here. The first entry, 18C50, is
    // queryServerTime, which does send one.
    EXPECT_EQ(order, (std::vector<QString>{"18C50", "18R03", "18C55", "18C81", "18C63", "18C58"}));
    // An assertion and not an expectation, because the lines below index into got.
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[1]["values"].toObject()["hphm"].toString(), QStringLiteral("京B 54321"));
    EXPECT_EQ(got[3]["values"].toObject()["wjr"].toString(), QStringLiteral("检验员"));
    EXPECT_EQ(got[3]["values"].toObject()["cwkc"].toString(), QStringLiteral("4598"));
    // The picture text comes back with its slashes and equals signs as they were handed in, so the
    // encoding used on the way has been undone.
    EXPECT_EQ(got[4]["values"].toObject()["zp"].toString(), QStringLiteral("/9j/AA=="));
}

// The table tells two kinds of failure apart. With fault and silent no usable answer arrives, so
// the clock has no value at all; with garbage, empty and refuse something did arrive, so the clock
// has a value but an empty one. For refuse the text is the service's own code, 0.
TEST(ServiceExchange, everyMisbehaviourEndsInItsTextWithinTheTimeOut) {
    const struct {
        const char* mode;
        const char* writeText;
        bool timeKnown; // the clock query gives a (possibly empty) text rather than none
    } cases[] = {
        {"fault", "不能连接服务器", false},
        {"garbage", "无法解析数据", true},
        {"empty", "无返回数据", true},
        {"refuse", "0", true},
        {"silent", "不能连接服务器", false},
    };
    for (const auto& c : cases) {
        // The misbehaviour is a start argument, so each mode needs a service process of its own.
        StandIn service({"--fail", c.mode});
        ASSERT_TRUE(service.started()) << c.mode;
        GsoapServiceCall call(endpoint(service.url(), 1));
        InspectionClient client(call);
        QElapsedTimer clock;
        // Started after the service is up, so that only the three calls are measured. The limit
        // below is 7500 ms, or 2.5 s a call: one second to send, one to receive and half a second
        // to spare.
        clock.start();
        const Reply r = client.sendResults(registeredCar(), {});
        EXPECT_EQ(r.text(), QString::fromUtf8(c.writeText)) << c.mode;
        EXPECT_FALSE(r.accepted()) << c.mode;
        const auto time = client.queryServerTime("127.0.0.1");
        EXPECT_EQ(time.has_value(), c.timeKnown) << c.mode;
        // The optional is read only when it is set; fault and silent leave it without a value.
        if (time) {
            EXPECT_TRUE(time->isEmpty()) << c.mode << ": " << time->toStdString();
        }
        EXPECT_FALSE(client.queryVehicleData(registeredCar()).found()) << c.mode;
        // Three calls, each bounded by its one-second time-outs (send and receive).
        EXPECT_LT(clock.elapsed(), 3 * 2500) << c.mode;
    }
}

TEST(ServiceExchange, unreachableServiceIsToldAtOnce) {
    // Nothing listens on a port that was only just found free, so the connection itself fails.
    GsoapServiceCall call(endpoint(QByteArray("http://127.0.0.1:") + QByteArray::number(fixture::freePort()) + "/x", 2));
    InspectionClient client(call);
    // The item's start asks for the service time first, so it fails with the clock's text, while
    // sendResults goes straight to its own call and reports the connection.
    EXPECT_EQ(client.sendItemStart(registeredCar()).text(), QStringLiteral("无法获取服务器时间"));
    EXPECT_EQ(client.sendResults(registeredCar(), {}).text(), QStringLiteral("不能连接服务器"));
    EXPECT_FALSE(client.queryServerTime("127.0.0.1").has_value());
}

// In the tests below, exit code 0 means done, 1 that the service or the record gave nothing to
// work with, and 2 that the arguments were not usable.
struct CommandRun {
    int exitCode;
    QString out;
    QString err;
};
// Names a settings file that is not there, so the settings of the machine running the test do not
// reach the command. QProcess collects both output channels while it waits, so they can be read
// after the end.
CommandRun profilonNet(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(PROFILON_NET), QStringList{"--settings", "/nonexistent/station.ini"} + args);
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

TEST(ProfilonNet, commandsAnswerWithTheServicesValuesAndExitStatus) {
    StandIn service;
    ASSERT_TRUE(service.started());
    const QString url = QString::fromLatin1(service.url());

    const CommandRun time = profilonNet({"--endpoint", url, "time"});
    EXPECT_EQ(time.exitCode, 0) << time.err.toStdString();
    EXPECT_EQ(time.out.trimmed().size(), 19);

    const CommandRun found = profilonNet({"--endpoint", url, "vehicle", "--plate", QStringLiteral("京B 54321"), "--plate-type", "02"});
    EXPECT_EQ(found.exitCode, 0) << found.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(found.out.toUtf8()).object()["syr"].toString(), QStringLiteral("张三"));

    // The service answers here, but the vehicle has no item for the outline dimensions. That is
    // exit code 1 with the reason on the error output, not a fault of the arguments.
    const CommandRun noItem = profilonNet({"--endpoint", url, "vehicle", "--plate", QStringLiteral("京C00001"), "--plate-type", "02"});
    EXPECT_EQ(noItem.exitCode, 1);
    EXPECT_TRUE(noItem.err.contains(QStringLiteral("不存在外廓尺寸检测项目"))) << noItem.err.toStdString();

    // A plate this short is no usable search condition, so the command ends with 2, apart from the
    // failures that end with 1.
    const CommandRun tooShort = profilonNet({"--endpoint", url, "vehicle", "--plate", "A12", "--plate-type", "02"});
    EXPECT_EQ(tooShort.exitCode, 2);
    EXPECT_TRUE(tooShort.err.contains(QStringLiteral("必须输入其中一种查询条件"))) << tooShort.err.toStdString();

    const CommandRun nobody = profilonNet({"--endpoint", QStringLiteral("http://127.0.0.1:%1/x").arg(fixture::freePort()), "time"});
    EXPECT_EQ(nobody.exitCode, 1);
    EXPECT_TRUE(nobody.err.contains(QStringLiteral("不能连接服务器"))) << nobody.err.toStdString();
}

// This process keeps a record in the outbox, a second process sends it, and the result is read
// back from the database file. Nothing passes between the two but that file and the command line.
TEST(ProfilonNet, uploadSendsAKeptRecordAgainAndMarksIt) {
    StandIn service;
    ASSERT_TRUE(service.started());
    QTemporaryDir dir;
    const QString database = dir.filePath("database.db");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "station");
        db.setDatabaseName(database);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("create table MEASURE (id varchar(20) primary key, isupload varchar(10))");
        QSqlQuery(db).exec("insert into MEASURE values ('11202612130000002', '否')");
        UploadPayload payload;
        payload.keys = registeredCar();
        payload.values.length = "4598";
        UploadOutbox outbox("station");
        ASSERT_TRUE(outbox.put("11202612130000002", payload));
    }
    // The handle, the queries and the outbox went with the block above; Qt wants a connection to
    // be out of use before it is removed.
    QSqlDatabase::removeDatabase("station");
    const QString url = QString::fromLatin1(service.url());

    // The list of calls below covers the whole log, so it also shows that this run with an unknown
    // id sent nothing.
    const CommandRun unknown = profilonNet({"--endpoint", url, "upload", "--id", "nothing", "--database", database});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.err.contains("no upload")) << unknown.err.toStdString();

    const CommandRun sent = profilonNet({"--endpoint", url, "upload", "--id", "11202612130000002", "--database", database});
    EXPECT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    std::vector<QString> order;
    for (const auto& line : service.received())
        order.push_back(line["jkid"].toString());
    EXPECT_EQ(order, (std::vector<QString>{"18C81", "18C58"})) << "no picture was kept with this record";

    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
    db.setDatabaseName(database);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    // The table has a single row, so no id is needed to find the mark that the command changed.
    q.exec("select isupload from MEASURE");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("是"));
}

} // namespace

int main(int argc, char** argv) {
    // QProcess and the SQL drivers rely on an application object, so it is made before the first
    // test and lives until the last has run.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
