#include "engine/Profilon.h"

#include "engine/EvaluationSteps.h"
#include "engine/SideRecordReading.h"
#include "PassageFixture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <fstream>
#include <regex>

using namespace engine;

namespace {

// Side unit that records what the engine asks of it.
class FakeSideUnit : public SideScannerUnit {
public:
    bool connects = true;
    bool starts = true;
    int unitState = unit::Stopped;
    std::vector<std::string> calls;

    bool connect(bool) override { unitState = unit::Connected; calls.push_back("connect"); return connects; }
    void disconnect() override { calls.push_back("disconnect"); }
    void setWindow(int s, int e, int r) override {
        setup_.calibration.setEnd(e);
        setup_.calibration.setStart(s);
        setup_.calibration.setRotate(r);
    }
    void setPositionSource(PositionSource*) override {}
    void attach(Profilon*) override {}
    bool startAcquisition() override {
        if (starts)
            unitState = unit::Acquiring;
        return starts;
    }
    void startBackground() override { unitState = unit::BuildingBackground; }
    bool readBackground(const std::string&) override { return false; }
    void openRecord(const std::string& base) override { calls.push_back("open " + base); }
    void closeRecord() override { calls.push_back("close"); }
    void measure() override { unitState = unit::Measuring; }
    void wait() override { unitState = unit::Waiting; calls.push_back("wait"); }
    void stop() override { unitState = unit::Stopped; }
    int state() const override { return unitState; }
    SideScannerSetup& setup() override { return setup_; }

private:
    SideScannerSetup setup_;
};

class FakeFrontUnit : public FrontScannerUnit {
public:
    bool connects = true;
    int unitState = unit::Stopped;
    int distance() const override { return 12345; }
    bool isActive() const override { return unitState == unit::Measuring; }
    bool connect() override { return connects; }
    void disconnect() override {}
    void setWindow(int, int, int) override {}
    void attach(Profilon*) override {}
    bool computeWatchArea(int, int) override { return true; }
    bool startAcquisition() override { unitState = unit::Acquiring; return true; }
    void openRecord(const std::string&) override {}
    void closeRecord() override {}
    void measure() override { unitState = unit::Measuring; }
    void wait() override { unitState = unit::Waiting; }
    void stop() override { unitState = unit::Stopped; }
    int state() const override { return unitState; }
};

struct Station {
    FakeSideUnit* left;
    FakeSideUnit* right;
    FakeFrontUnit* front;
    std::unique_ptr<Profilon> engine;
};

Station makeStation(EngineOptions options = {}) {
    options.pauses = false;
    EngineDevices devices = EngineDevices::disconnected();
    auto left = std::make_unique<FakeSideUnit>();
    auto right = std::make_unique<FakeSideUnit>();
    auto front = std::make_unique<FakeFrontUnit>();
    Station s{left.get(), right.get(), front.get(), nullptr};
    devices.left = std::move(left);
    devices.right = std::move(right);
    devices.front = std::move(front);
    s.engine = std::make_unique<Profilon>(options, std::move(devices));
    return s;
}

QStringList texts(const QSignalSpy& spy) {
    QStringList list;
    for (const auto& args : spy)
        list << args.at(0).toString();
    return list;
}

// ---- presence ---------------------------------------------------------------------------------

TEST(ProfilonPresence, risingEdgeNamesThePassageAndOpensRecords) {
    Station s = makeStation();
    s.engine->setMeasureType(3);
    QSignalSpy in(s.engine.get(), &Profilon::VehicleIn);
    EXPECT_FALSE(s.engine->updatePresence(true, false));
    EXPECT_TRUE(s.engine->updatePresence(false, true));
    EXPECT_EQ(in.count(), 1);
    EXPECT_TRUE(std::regex_match(s.engine->baseName(), std::regex(R"(Datas//3//R\d{8}_\d{6}\$)")))
        << s.engine->baseName();
    ASSERT_FALSE(s.left->calls.empty());
    EXPECT_EQ(s.left->calls.back(), "open " + s.engine->baseName());
    EXPECT_EQ(s.right->calls.back(), "open " + s.engine->baseName());
}

TEST(ProfilonPresence, fallingEdgeAfter29EmptyScansClosesRecordsAndWaits) {
    Station s = makeStation();
    s.engine->updatePresence(true, true);
    for (int scan = 0; scan < 28; ++scan) {
        EXPECT_TRUE(s.engine->updatePresence(true, false)) << scan;
        EXPECT_TRUE(s.engine->updatePresence(false, false)) << scan;
    }
    EXPECT_EQ(std::find(s.left->calls.begin(), s.left->calls.end(), "close"), s.left->calls.end());
    EXPECT_FALSE(s.engine->updatePresence(true, false)) << "the 29th empty scan";
    EXPECT_FALSE(s.engine->isPresent());
    EXPECT_TRUE(s.engine->wasPresent());
    EXPECT_EQ(s.left->calls.back(), "wait");
    EXPECT_NE(std::find(s.left->calls.begin(), s.left->calls.end(), "close"), s.left->calls.end());
    EXPECT_EQ(s.left->unitState, unit::Waiting);
}

// ---- evaluation -------------------------------------------------------------------------------

class ProfilonEvaluation : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string base = dir.filePath("Datas_R20261213_101500$").toStdString();
    std::string ini = dir.filePath("RAZ4odevIzaruv.ini").toStdString();

    void writeIni(const std::string& limit) {
        std::ofstream(ini) << "[LED]\nLimitVelocity=" << limit << "\n";
    }
    Station replayStation(int measureType) {
        EngineOptions options;
        options.iniPath = ini;
        Station s = makeStation(options);
        s.engine->setMeasureType(measureType);
        s.engine->setBaseName(base);
        s.engine->setPresence(false, true);
        return s;
    }
};

TEST_F(ProfilonEvaluation, signalSequencePerMeasureType) {
    fixture::writePassage(base);
    const QStringList prefix{"准备预处理数据", "预处理数据完成", "处理后视镜数据完成"};
    struct Case {
        int measureType;
        QStringList middle;
    } cases[] = {
        {0, {"分析挡板数据", "分析货仓底板数据"}},
        {8, {"分析挡板数据", "分析货仓底板数据"}},
        {1, {}},
        {2, {}},
        {6, {}},
        {7, {}},
        {3, {"计算箱式挂车完成"}},
        {4, {"计算平板挂车完成"}},
        {15, {"计算集装箱半挂车完成"}},
        {5, {"计算仓栅式挂车完成"}},
    };
    for (const auto& c : cases) {
        Station s = replayStation(c.measureType);
        QSignalSpy out(s.engine.get(), &Profilon::VehicleOut);
        QSignalSpy processing(s.engine.get(), &Profilon::Processing);
        QSignalSpy complete(s.engine.get(), &Profilon::ScanComplete);
        QSignalSpy failed(s.engine.get(), &Profilon::FileReadFailed);
        ASSERT_TRUE(s.engine->evaluatePassage()) << c.measureType;
        EXPECT_EQ(out.count(), 1);
        EXPECT_EQ(failed.count(), 0);
        ASSERT_EQ(complete.count(), 1) << c.measureType;
        QStringList expected = prefix + c.middle;
        expected << "计算尺寸完成！";
        EXPECT_EQ(texts(processing), expected) << c.measureType;

        const auto args = complete.at(0);
        const PassageData& p = s.engine->passage();
        if (c.measureType == 3 || c.measureType == 4 || c.measureType == 5 || c.measureType == 15) {
            EXPECT_EQ(args.at(0).toInt(), p.cargoBoxLength) << "trailer form: body length";
            EXPECT_EQ(args.at(2).toInt(), std::max(p.leftFender, p.rightFender));
        } else {
            // 249 scans of 40 mm and the van body's 2000 x 2600 mm cross-section.
            EXPECT_EQ(args.at(0).toInt(), 249 * 40) << c.measureType;
            EXPECT_NEAR(args.at(1).toInt(), 2000, 4) << c.measureType;
            EXPECT_NEAR(args.at(2).toInt(), 2600, 2) << c.measureType;
            EXPECT_EQ(args.at(3).toInt(), p.leftFender - p.floorHeight);
        }
        EXPECT_EQ(args.at(7).value<std::string>(), p.imageName);
    }
}

TEST_F(ProfilonEvaluation, overSpeedAtTheLimitAndJustAboveIt) {
    fixture::writePassage(base);
    // The speed the records show.
    PassageData probe;
    SideScannerSetup l, r;
    ASSERT_TRUE(readPassageRecords(base, probe, l, r));
    const float speed = std::max(probe.leftSpeed, probe.rightSpeed);
    ASSERT_NEAR(speed, 1000, 1);

    struct Case {
        float limit;
        bool overSpeed;
    } cases[] = {{speed, false}, {std::nextafter(speed, 0.0f), true}, {speed - 1, true}, {1389, false}};
    for (const auto& c : cases) {
        writeIni(QString::number(c.limit, 'g', 10).toStdString());
        Station s = replayStation(0);
        QSignalSpy over(s.engine.get(), &Profilon::VehicleSpeedIsOverSpeed);
        QSignalSpy complete(s.engine.get(), &Profilon::ScanComplete);
        QSignalSpy processing(s.engine.get(), &Profilon::Processing);
        EXPECT_EQ(s.engine->evaluatePassage(), !c.overSpeed) << c.limit;
        EXPECT_EQ(over.count(), c.overSpeed ? 1 : 0) << c.limit;
        EXPECT_EQ(complete.count(), c.overSpeed ? 0 : 1) << c.limit;
        if (c.overSpeed) {
            EXPECT_EQ(texts(processing), QStringList{"车辆超过限定速度，测量不成功！"});
        }
    }
}

TEST_F(ProfilonEvaluation, missingRecordsEndWithFileReadFailed) {
    fixture::writePassage(base);
    struct Case {
        std::string chosenFile;
        bool removeLeft;
    } cases[] = {
        {base + "Pin.rec", false}, // leaves "Pi" on the base: no side record matches
        {base + "1.rec", true},    // the left record is gone
        {"", false},               // a cancelled file dialog
    };
    for (const auto& c : cases) {
        if (c.removeLeft)
            std::filesystem::remove(base + "1.rec");
        Station s = replayStation(0);
        s.engine->setBaseName(baseNameFromRecordFile(c.chosenFile));
        QSignalSpy failed(s.engine.get(), &Profilon::FileReadFailed);
        QSignalSpy complete(s.engine.get(), &Profilon::ScanComplete);
        EXPECT_FALSE(s.engine->evaluatePassage()) << c.chosenFile;
        EXPECT_EQ(failed.count(), 1);
        EXPECT_EQ(complete.count(), 0);
    }
}

TEST_F(ProfilonEvaluation, nothingToEvaluateWithoutAFinishedPassage) {
    Station s = makeStation();
    QSignalSpy out(s.engine.get(), &Profilon::VehicleOut);
    EXPECT_TRUE(s.engine->evaluatePassage()); // never present
    s.engine->setPresence(true, true);
    EXPECT_TRUE(s.engine->evaluatePassage()); // still present
    EXPECT_EQ(out.count(), 0);
}

TEST_F(ProfilonEvaluation, picturesShareOneNameAndTheirFailureDoesNotStopTheResult) {
    fixture::writePassage(base);
    for (bool renderSucceeds : {true, false}) {
        Station s = replayStation(6);
        s.engine->setPictureDirectory(dir.path().toStdString());
        std::vector<std::pair<bool, std::string>> drawn;
        s.engine->setPictureRenderer([&](const PassageData&, bool first, const std::string& path) {
            drawn.push_back({first, path});
            return renderSucceeds;
        });
        QSignalSpy complete(s.engine.get(), &Profilon::ScanComplete);
        ASSERT_TRUE(s.engine->evaluatePassage());
        ASSERT_EQ(complete.count(), 1);
        const std::string name = complete.at(0).at(7).value<std::string>();
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_TRUE(drawn[0].first);
        EXPECT_EQ(drawn[0].second, dir.path().toStdString() + "/" + name + "_1.jpg");
        EXPECT_EQ(drawn[1].second, dir.path().toStdString() + "/" + name + "_2.jpg");
    }
}

TEST_F(ProfilonEvaluation, storedPassageLoadsProfilesWithoutMeasuring) {
    fixture::writePassage(base);
    Station s = makeStation();
    QSignalSpy complete(s.engine.get(), &Profilon::ScanComplete);
    ASSERT_TRUE(s.engine->showStoredPassage(base + "0.rec"));
    EXPECT_EQ(s.engine->leftProfiles().size(), 250u);
    EXPECT_EQ(s.engine->rightProfiles().size(), 250u);
    EXPECT_EQ(complete.count(), 0);
    EXPECT_FALSE(s.engine->showStoredPassage(base + "missing.rec"));
}

// ---- bring-up ---------------------------------------------------------------------------------

TEST(ProfilonBringUp, unitThatDoesNotConnectFailsInitialisation) {
    struct Case {
        bool left, right, front;
        bool ok;
    } cases[] = {{true, true, true, true}, {false, true, true, false}, {true, false, true, false},
                 // no front scanner: the pin sensor stands in, and it does not start here
                 {true, true, false, false}};
    for (const auto& c : cases) {
        Station s = makeStation();
        s.left->connects = c.left;
        s.right->connects = c.right;
        s.front->connects = c.front;
        EXPECT_EQ(s.engine->initialise(), c.ok);
        EXPECT_EQ(s.engine->systemState(), c.ok ? engine_state::Initialised : engine_state::InitialisationFailed);
        if (c.ok) {
            EXPECT_EQ(s.engine->deviceMask(), 14);
        } else {
            EXPECT_EQ(s.left->calls.back(), "disconnect");
        }
    }
}

TEST(ProfilonBringUp, disconnectedStationCannotInitialise) {
    EngineOptions options;
    options.pauses = false;
    Profilon engine(options);
    EXPECT_FALSE(engine.initialise());
    EXPECT_FALSE(engine.leftOK());
    EXPECT_FALSE(engine.startMeasure());
}

TEST(ProfilonBringUp, measuringNeedsABackground) {
    Station s = makeStation();
    ASSERT_TRUE(s.engine->initialise());
    EXPECT_FALSE(s.engine->startMeasure()) << "state 3: no background yet";
    EXPECT_EQ(s.left->unitState, unit::Acquiring);
    ASSERT_TRUE(s.engine->buildBackground());
    EXPECT_EQ(s.engine->systemState(), engine_state::Background);
    s.left->unitState = s.right->unitState = unit::BackgroundReady;
    EXPECT_TRUE(s.engine->startMeasure());
    EXPECT_EQ(s.engine->systemState(), engine_state::Measuring);
    EXPECT_FALSE(s.engine->stopMeasure()) << "measuring: stop only from 6 or 8";
    s.left->unitState = s.right->unitState = unit::Waiting;
    EXPECT_TRUE(s.engine->stopMeasure());
    EXPECT_TRUE(s.engine->shutdown());
    EXPECT_EQ(s.engine->systemState(), engine_state::Stopped);
}

} // namespace
