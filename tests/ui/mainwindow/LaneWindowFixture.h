#pragma once

// A main window in a station tree beside a running simulated lane (`lanesim serve` with its
// control port), for the tests of the whole measuring cycle.

#include "WindowFixture.h"
#include "tests/support/FreePort.h"

#include "tools/lanesim/Catalogue.h"
#include "ui/workflow/MeasurementWorkflow.h"
#include "ui/workflow/StatusLights.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <fstream>

namespace fixture {

class LaneWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The station runs in its program directory with the report template in ../html.
        QDir().mkpath(QStringLiteral("html"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(PROFILON_SOURCE_DIR "/html/printMeasureQB.htm"),
                                QStringLiteral("html/printMeasureQB.htm")));
        QDir().mkpath(QStringLiteral("program"));
        QDir::setCurrent(QStringLiteral("program"));
        // The station tree in the test's working directory, the lane's ini on ports of its own.
        // The station tree as scripts/run lays it out: a record folder for every measure type.
        for (const char* d : {"Background", "VMTemp"})
            QDir().mkpath(QString::fromLatin1(d));
        for (int type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 15})
            QDir().mkpath(QStringLiteral("Datas/%1").arg(type));
        const int port = freePort("127.0.0.2");
        std::ifstream in(lanesim::defaultLaneIniPath());
        std::ofstream out("RAZ4odevIzaruv.ini");
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("Port=", 0) == 0 || line.rfind("FrontPort=", 0) == 0)
                line = line.substr(0, line.find('=') + 1) + std::to_string(port);
            out << line << "\n";
        }
        out.close();
        controlPort_ = freePort("127.0.0.1");
        lane_.start(QStringLiteral(LANESIM), QStringList{"serve", "--ini", "RAZ4odevIzaruv.ini", "--control",
                                                         QString::number(controlPort_)} +
                                                 laneOptions_);
        ASSERT_TRUE(lane_.waitForStarted(5000));
        listening_ = laneEvent("listening", 10000);
        ASSERT_TRUE(listening_.size() > 0) << "lanesim serve did not start";
    }
    void TearDown() override {
        window_.reset();
        if (lane_.state() != QProcess::NotRunning) {
            lane_.kill();
            lane_.waitForFinished(5000);
        }
        WindowTest::TearDown();
    }

    QJsonObject laneEvent(const char* kind, int timeoutMs) {
        QJsonObject found;
        (void)QTest::qWaitFor(
            [&] {
                while (lane_.canReadLine()) {
                    const QJsonObject e = QJsonDocument::fromJson(lane_.readLine()).object();
                    if (e[QStringLiteral("event")].toString() == QLatin1String(kind)) {
                        found = e;
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        return found;
    }
    void drive(const char* code, int speed) { laneCommand(QStringLiteral("vehicle %1 %2").arg(code).arg(speed)); }
    // One line to the simulator's control port ("vehicle K33 1000", "link left down", ...).
    void laneCommand(const QString& line) {
        QTcpSocket control;
        control.connectToHost(QHostAddress::LocalHost, controlPort_);
        ASSERT_TRUE(control.waitForConnected(3000));
        control.write((line + QLatin1Char('\n')).toUtf8());
        ASSERT_TRUE(control.waitForBytesWritten(3000));
        control.waitForReadyRead(1000);
    }

    QString u(const char* s) { return QString::fromUtf8(s); }
    QString info() { return child<QLabel>("lb_InfoLabel")->text(); }
    QString field(const char* name) { return child<QLineEdit>(name)->text(); }
    void setField(const char* name, int value) {
        child<QLineEdit>(name)->setText(QString::number(value));
    }
    bool infoBecomes(const char* text, int timeoutMs) {
        return QTest::qWaitFor([&] { return info() == u(text); }, timeoutMs);
    }
    ui::workflow::MeasurementWorkflow& cycle() { return window().workflow(); }
    ui::workflow::StatusLights::Colour light(ui::workflow::StatusLights::Light l) {
        return cycle().lights().colour(l);
    }

    QProcess lane_;
    int controlPort_ = 0;
    // More options for `lanesim serve`, set before SetUp.
    QStringList laneOptions_;
    // What the simulator announced when it listened (with "--instruments", their ports).
    QJsonObject listening_;
};

} // namespace fixture
