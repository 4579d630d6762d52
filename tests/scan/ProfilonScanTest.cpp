// profilon-scan, the commissioning check, as an integrator runs it: against each simulated
// scanner model, against a scanner that answers garbage, and against none.

#include "tools/lanesim/Catalogue.h"
#include "tests/support/LaneIni.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <fstream>
#include <thread>

namespace {

// The simulator's lane with the given front model on ports of its own.
QString laneIni(const QTemporaryDir& dir, int frontModel, int sidePort, int frontPort) {
    const QString path = dir.filePath(QString("m%1.ini").arg(frontModel));
    fixture::writeLaneIni(path.toStdString(), sidePort, frontPort, frontModel);
    return path;
}

int freeUdpPort() {
    QUdpSocket s;
    s.bind(QHostAddress::LocalHost, 0);
    return s.localPort();
}

struct ScanRun {
    int exitCode = -1;
    QList<QJsonObject> lines;
    QString errors;
};

ScanRun scan(const QString& ini, const char* scanner, int count, QStringList extra = {}) {
    QProcess p;
    p.start(PROFILON_SCAN, QStringList{"--ini", ini, "--scanner", scanner, "--count", QString::number(count)} + extra);
    ScanRun r;
    // The event loop keeps serving any in-process peer while the check runs. The check has its
    // own time-outs; a run that outlives them by far is a hang, told as such.
    QDeadlineTimer bound(60000);
    while (p.state() != QProcess::NotRunning && !p.waitForFinished(50) && !bound.hasExpired())
        QCoreApplication::processEvents();
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
        r.errors = "profilon-scan did not end within 60 s; it said: ";
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            r.lines.append(QJsonDocument::fromJson(line).object());
    r.errors += p.readAllStandardError();
    return r;
}

TEST(ProfilonScan, printsScansOfEverySimulatedScannerModel) {
    QTemporaryDir dir;
    struct Case {
        int frontModel;
        const char* scanner;
        const char* model;
        int windowEnd;
        int beams;
        bool encoders;
    };
    // The ROD4 prints its window's beams; the SICK LMS its whole output range (90 to 185 degrees
    // at 1/6 degree) with its encoder and RSSI; the RSL 430 its 901 beams.
    for (const Case& c : {Case{0, "left", "ROD4", 500, 235, false}, Case{0, "front", "ROD4", 514, 234, false},
                          Case{2, "front", "SICK LMS", 510, 571, true}, Case{3, "front", "RSL 430", 885, 901, false}}) {
        QTcpServer probe;
        probe.listen(QHostAddress("127.0.0.2"));
        const int sidePort = probe.serverPort();
        probe.close();
        const int frontPort = c.frontModel == 3 ? freeUdpPort() : sidePort + 0;
        const QString ini = laneIni(dir, c.frontModel, sidePort, frontPort);
        QProcess lane;
        lane.start(LANESIM, {"serve", "--ini", ini, "--after", "60"});
        ASSERT_TRUE(lane.waitForReadyRead(10000)) << "lanesim serve did not start";
        const ScanRun r = scan(ini, c.scanner, 3);
        lane.kill();
        lane.waitForFinished(5000);
        ASSERT_EQ(r.exitCode, 0) << c.model << ": " << r.errors.toStdString();
        ASSERT_EQ(r.lines.size(), 3) << c.model;
        for (const QJsonObject& line : r.lines) {
            EXPECT_EQ(line["scanner"].toString(), c.scanner);
            EXPECT_EQ(line["model"].toString(), c.model);
            EXPECT_EQ(line["window"].toArray()[1].toInt(), c.windowEnd) << c.model;
            EXPECT_EQ(line["ranges"].toArray().size(), c.beams) << c.model;
            EXPECT_EQ(line.contains("encoders"), c.encoders) << c.model;
            EXPECT_EQ(line.contains("rssi"), c.encoders) << c.model;
        }
        EXPECT_GT(r.lines[2]["scan"].toDouble(), r.lines[0]["scan"].toDouble()) << c.model << ": scan numbers count up";
        // Straight down from HeightFront 3500 the empty lane reads the ground (noise 10 mm).
        if (c.frontModel != 0) {
            EXPECT_NEAR(r.lines[0]["ranges"].toArray()[0].toInt(), 3500, 60) << c.model;
        }
    }
}

TEST(ProfilonScan, aScannerThatAnswersGarbageOrNotAtAllFailsWithAClearText) {
    QTemporaryDir dir;
    // A "SICK" that takes the connection and sends scan telegrams announcing more ranges than
    // they hold.
    QTcpServer garbage;
    ASSERT_TRUE(garbage.listen(QHostAddress("127.0.0.4")));
    QObject::connect(&garbage, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = garbage.nextPendingConnection();
        for (int k = 0; k < 5; ++k)
            s->write("\x02sSN LMDscandata 1 1 1 0 0 1 1 1 1 0 0 0 0 0 9C4 11D 0 1 DIST1 3F800000 0 DBBA0 683 23B 1 2 3\x03");
    });
    const QString ini = laneIni(dir, 2, 1, garbage.serverPort());
    const ScanRun bad = scan(ini, "front", 2);
    EXPECT_EQ(bad.exitCode, 3);
    EXPECT_TRUE(bad.errors.contains("answers garbage")) << bad.errors.toStdString();
    EXPECT_TRUE(bad.lines.isEmpty());
    garbage.close();

    const ScanRun none = scan(ini, "front", 2);
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.errors.contains("does not answer")) << none.errors.toStdString();
    const ScanRun rod4 = scan(laneIni(dir, 0, garbage.serverPort(), 1), "left", 2);
    EXPECT_EQ(rod4.exitCode, 1);
    EXPECT_TRUE(rod4.errors.contains("does not answer")) << rod4.errors.toStdString();
}

} // namespace
