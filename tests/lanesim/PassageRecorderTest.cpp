#include "tools/lanesim/PassageRecorder.h"
#include "tools/lanesim/LiveLane.h"
#include "engine/Geometry.h"
#include "engine/ObjectDetection.h"
#include "engine/RecordFiles.h"
#include "tests/lanesim/LaneFixture.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

namespace lanesim {
namespace {

// Fixed so that the passage name, which carries the entry time, is the same on every run and can
// be rebuilt by the name test.
constexpr std::time_t kEntryTime = 1700000000;

// Reads in binary, so two files compare equal only if they match byte for byte. A file that cannot
// be opened gives an empty text instead of an error.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The valid run the other cases start from. Seed, noise, jitter, lateral offset and timing stay at
// the defaults of PassageOptions; the truth file test relies on the default seed being 1.
PassageOptions carOptions() {
    PassageOptions options;
    options.speed = 1000;
    options.entryTime = kEntryTime;
    return options;
}

// One small car passage at 1 m/s with the default noise, recorded once for the whole suite.
class RecordedCarTest : public ::testing::Test {
protected:
    // The directory and the lane must exist before the recording, which uses both. A failed
    // recording ends this function at the assertion and leaves passage_ null, which is the state
    // SetUp looks for.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<QTemporaryDir>();
        lane_ = std::make_unique<LaneConfig>(testing::shippedLane());
        std::string error;
        auto recorded = recordPassage(testing::shippedVehicle("K33"), *lane_, carOptions(),
                                      dir_->path().toStdString(), &error);
        ASSERT_TRUE(recorded) << error;
        passage_ = std::make_unique<RecordedPassage>(*recorded);
    }
    // Released in the reverse order of creation. Resetting dir_ also deletes the recorded files,
    // so nothing may read them after this point.
    static void TearDownTestSuite() {
        passage_.reset();
        lane_.reset();
        dir_.reset();
    }
    // Without this check, every test would dereference a null passage_ after a failed recording
    // and crash, hiding the recording's own error message.
    void SetUp() override {
        if (!passage_)
            GTEST_SKIP() << "the passage was not recorded";
    }

    // A file that cannot be read fails the calling test but still yields an empty record, because
    // a helper that returns a value cannot use ASSERT. Callers therefore check the sizes before
    // they index or take the first scan.
    static engine::SideRecordFile side(bool isLeft) {
        const auto file = engine::readSideRecordFile(
            passage_->basePath + (isLeft ? engine::kLeftRecordSuffix : engine::kRightRecordSuffix));
        EXPECT_TRUE(file);
        return file.value_or(engine::SideRecordFile{});
    }

    // Static because googletest builds a new fixture object for each test while the recording is
    // made once. The tests only read these, so their order does not matter.
    static inline std::unique_ptr<QTemporaryDir> dir_;
    static inline std::unique_ptr<LaneConfig> lane_;
    static inline std::unique_ptr<RecordedPassage> passage_;
};

TEST_F(RecordedCarTest, baseName_measureTypeDirectoryAndEntryTime) {
    // The stamp is in local time, so the expected text is built with localtime_r too; a fixed
    // string would pass in one time zone only.
    std::tm local{};
    localtime_r(&kEntryTime, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
    EXPECT_EQ(passage_->baseName, std::string("Datas//1//R") + stamp + "$");
    EXPECT_EQ(passage_->basePath, dir_->path().toStdString() + "/" + passage_->baseName);
    EXPECT_EQ(passage_->truthPath, passage_->basePath + "truth.json");
}

TEST_F(RecordedCarTest, sideHeaders_calibrationAndAccumulatedBackground) {
    for (const bool isLeft : {true, false}) {
        SCOPED_TRACE(isLeft ? "left" : "right");
        const auto& cal = isLeft ? lane_->calibration.left : lane_->calibration.right;
        const auto record = side(isLeft);
        EXPECT_EQ(record.header.isLeft, isLeft);
        EXPECT_EQ(record.header.start, cal.start);
        EXPECT_EQ(record.header.end, cal.end);
        EXPECT_EQ(record.header.offset, cal.offset);
        EXPECT_EQ(record.header.height, cal.height);
        EXPECT_EQ(record.header.rotate, cal.rotate);

        // The background files lie at the top of the output directory, not beside the passage. The
        // record's own copy must equal them exactly, range by range.
        const auto background = engine::readBackgroundFile(
            dir_->path().toStdString() + "/" +
            (isLeft ? engine::kLeftBackgroundFile : engine::kRightBackgroundFile));
        ASSERT_TRUE(background);
        EXPECT_EQ(background->start, cal.start);
        EXPECT_EQ(background->end, cal.end);
        EXPECT_EQ(record.background, background->ranges);
        // Beam 265 looks almost straight down from 5 m: the averaged ground lies there.
        ASSERT_EQ(record.background.size(), static_cast<std::size_t>(cal.count));
        EXPECT_NEAR(record.background.front(), cal.height, 5);
    }
}

TEST_F(RecordedCarTest, sideScanLines_followTheCarThroughTheSidePlane) {
    const double front2Start = lane_->calibration.front.front2Start;
    for (const bool isLeft : {true, false}) {
        SCOPED_TRACE(isLeft ? "left" : "right");
        const auto record = side(isLeft);
        // Has to stop the test here: front() and back() further down are undefined on an empty
        // vector.
        ASSERT_GT(record.scans.size(), 0u);
        EXPECT_EQ(static_cast<int>(record.scans.size()),
                  isLeft ? passage_->leftLines : passage_->rightLines);
        for (std::size_t i = 0; i < record.scans.size(); ++i) {
            const auto& scan = record.scans[i];
            EXPECT_EQ(scan.isLeft, isLeft);
            EXPECT_EQ(scan.ranges.size(), record.background.size());
            if (i == 0)
                continue;
            // The car is seen on every scan while it is in the plane: one line per 1/25 s.
            EXPECT_NEAR(scan.timeStamp - record.scans[i - 1].timeStamp, 0.04, 0.002) << i;
            // The distance falls as the car drives on, by about 40 mm a line at 1000 mm/s and 25
            // scans a second. Equal neighbours are accepted here, while the front record must fall
            // strictly.
            EXPECT_LE(scan.distance, record.scans[i - 1].distance) << "line " << i;
        }
        // The first cross-section is taken as the front face reaches the plane, the last as the
        // rear leaves it: the distances span the car's length.
        EXPECT_NEAR(record.scans.front().distance, front2Start, 100);
        // Entry and exit each fall between two scans 40 mm apart, so the span can miss the true
        // length by some steps; 150 mm leaves room for nearly four.
        EXPECT_NEAR(record.scans.front().distance - record.scans.back().distance,
                    passage_->truth.length, 150);
    }
}

TEST_F(RecordedCarTest, everySideLine_isAScanTheLiveObjectDetectionAccepts) {
    for (const bool isLeft : {true, false}) {
        SCOPED_TRACE(isLeft ? "left" : "right");
        const auto& cal = isLeft ? lane_->calibration.left : lane_->calibration.right;
        const auto record = side(isLeft);
        for (const auto& scan : record.scans) {
            std::vector<engine::ScanPoint> points(scan.ranges.size());
            for (std::size_t k = 0; k < points.size(); ++k)
                points[k].range = scan.ranges[k];
            EXPECT_TRUE(engine::detectSideObject(
                points, engine::ObjectDetectionVariant::Live,
                engine::liveMinimumObjectBeams(lane_->calibration.measureStart), isLeft, cal,
                record.background))
                << "line at " << scan.timeStamp;
        }
    }
}

TEST_F(RecordedCarTest, frontRecord_watchAreaAndDecreasingDistances) {
    const auto& front = lane_->calibration.front;
    const auto record =
        engine::readFrontRecordFile(passage_->basePath + engine::kFrontRecordSuffix);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->header.start, front.start);
    EXPECT_EQ(record->header.end, front.end);
    EXPECT_EQ(record->header.height, front.height);
    // The watch area is worked out again from the calibration with both depths, so the record must
    // hold the area that belongs to this lane.
    EXPECT_EQ(record->watchArea, engine::frontWatchArea(front, front.depthX, front.depthY));
    ASSERT_GT(record->scans.size(), 0u);
    EXPECT_EQ(static_cast<int>(record->scans.size()), passage_->frontLines);
    // The front unit keeps seeing the car after it left the side planes, while the station
    // waits for 29 empty side scans.
    EXPECT_GT(passage_->frontLines, passage_->leftLines);
    for (std::size_t i = 1; i < record->scans.size(); ++i)
        EXPECT_LT(record->scans[i].distance, record->scans[i - 1].distance) << "line " << i;
}

// The expected sizes come from the vehicle's boxes through computeTruth, not from passage_->truth,
// so a wrong value in the passage cannot confirm itself in the file.
TEST_F(RecordedCarTest, truthFile_describesRunAndModel) {
    QFile file(QString::fromStdString(passage_->truthPath));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    const VehicleTruth truth = computeTruth(testing::shippedVehicle("K33").boxes);
    EXPECT_EQ(json.value("vehicle").toString(), "K33");
    EXPECT_EQ(json.value("measureType").toInt(), 1);
    EXPECT_EQ(json.value("speed").toDouble(), 1000);
    EXPECT_EQ(json.value("seed").toInt(), 1);
    EXPECT_EQ(json.value("passage").toString().toStdString(), passage_->basePath);
    EXPECT_EQ(json.value("length").toInt(), truth.length);
    EXPECT_EQ(json.value("width").toInt(), truth.width);
    EXPECT_EQ(json.value("height").toInt(), truth.height);
    EXPECT_FALSE(json.contains("floorHeight")); // a car has no cargo floor
}

// ---- whole runs ------------------------------------------------------------------------------

std::optional<RecordedPassage> record(const char* code, const PassageOptions& options,
                                      const std::string& outDir, std::string* error = nullptr) {
    // Uses the shipped lane unchanged. Tests that need another lane call recordPassage themselves.
    return recordPassage(testing::shippedVehicle(code), testing::shippedLane(), options, outDir,
                         error);
}

// The left and the right side record's scans of a recorded passage, more than 50 each.
void readSideScans(const RecordedPassage& recorded, std::vector<engine::SideScanLine> (&sides)[2]) {
    for (const bool isLeft : {true, false}) {
        const auto file = engine::readSideRecordFile(
            recorded.basePath + (isLeft ? engine::kLeftRecordSuffix : engine::kRightRecordSuffix));
        ASSERT_TRUE(file);
        ASSERT_GT(file->scans.size(), 50u);
        sides[isLeft ? 0 : 1] = file->scans;
    }
}

// All three runs share one entry time and so one base name; separate directories keep them from
// overwriting each other. Since the seed is the only option that differs, it alone must account
// for the third run's different bytes, in each of the three records.
TEST(RecordPassageTest, sameSeed_sameFiles_otherSeed_otherFiles) {
    QTemporaryDir a;
    QTemporaryDir b;
    QTemporaryDir c;
    PassageOptions options = carOptions();
    options.seed = 42;
    const auto first = record("K31", options, a.path().toStdString());
    const auto second = record("K31", options, b.path().toStdString());
    options.seed = 43;
    const auto third = record("K31", options, c.path().toStdString());
    ASSERT_TRUE(first && second && third);
    for (const char* suffix :
         {engine::kLeftRecordSuffix, engine::kRightRecordSuffix, engine::kFrontRecordSuffix}) {
        SCOPED_TRACE(suffix);
        EXPECT_EQ(fileText(first->basePath + suffix), fileText(second->basePath + suffix));
        EXPECT_NE(fileText(first->basePath + suffix), fileText(third->basePath + suffix));
    }
}

// At 1500 mm/s a scan step is about 60 mm before jitter, against 40 mm for the car, hence the
// wider tolerance of 250 mm on the length.
TEST(RecordPassageTest, jitteryOffCentreTrailer_recordedWithTrailerTruth) {
    QTemporaryDir dir;
    PassageOptions options = carOptions();
    options.speed = 1500;
    options.speedJitter = 0.3;
    options.lateralOffset = -250;
    std::string error;
    const auto recorded = record("B18", options, dir.path().toStdString(), &error);
    ASSERT_TRUE(recorded) << error;
    EXPECT_EQ(recorded->baseName.rfind("Datas//3//R", 0), 0u) << recorded->baseName;
    EXPECT_EQ(recorded->truth.trailerLength, 13600);
    const auto left = engine::readSideRecordFile(recorded->basePath + engine::kLeftRecordSuffix);
    ASSERT_TRUE(left);
    ASSERT_GT(left->scans.size(), 0u);
    // At a varying speed the scans stay 1/25 s apart but the lane position moves by varying
    // steps; the combination still spans its length past the side plane.
    EXPECT_NEAR(left->scans.front().distance - left->scans.back().distance, recorded->truth.length,
                250);
}

// Each scanner scans on its own clock: the side records' time stamps follow each scanner's phase
// and period, and the truth file says how the passage was timed.
TEST(RecordPassageTest, scannersKeepTheirOwnClocks) {
    QTemporaryDir dir;
    PassageOptions options = carOptions();
    PassageTiming timing;
    timing.approach = 2200;
    timing.left = {0.10, 100};
    timing.right = {0.60, -100};
    timing.front = {0.35, 0};
    options.timing = timing;
    std::string error;
    const auto recorded = record("K33", options, dir.path().toStdString(), &error);
    ASSERT_TRUE(recorded) << error;
    std::vector<engine::SideScanLine> sides[2];
    ASSERT_NO_FATAL_FAILURE(readSideScans(*recorded, sides));
    for (const bool isLeft : {true, false}) {
        const ScannerClock& clock = isLeft ? timing.left : timing.right;
        const auto& scans = sides[isLeft ? 0 : 1];
        // Time stamps in whole milliseconds: the period over the whole record to a few ppm.
        const double period = (scans.back().timeStamp - scans.front().timeStamp) / static_cast<double>(scans.size() - 1);
        EXPECT_NEAR(period, clock.period(), 0.002 / static_cast<double>(scans.size()));
    }
    // Half a scan between the left and the right scanner's scans (to the millisecond).
    const double apart = std::fmod(sides[1].front().timeStamp - sides[0].front().timeStamp + 1.0, kScanPeriod);
    EXPECT_NEAR(apart, 0.5 * kScanPeriod, 0.0015);

    QFile file(QString::fromStdString(recorded->truthPath));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object().value("timing").toObject();
    EXPECT_EQ(json.value("approach").toDouble(), 2200);
    EXPECT_EQ(json.value("left").toObject().value("phase").toDouble(), 0.10);
    EXPECT_EQ(json.value("left").toObject().value("rateErrorPpm").toDouble(), 100);
    EXPECT_EQ(json.value("right").toObject().value("phase").toDouble(), 0.60);
    EXPECT_EQ(json.value("front").toObject().value("phase").toDouble(), 0.35);
}

// Without a timing of its own, a passage draws it from its seed: the same seed the same timing,
// every value inside its range, and the seeds spread the phases and approaches.
TEST(PassageTimingTest, drawnFromTheSeedWithinTheirRanges) {
    // Each extreme starts at the opposite end of its range, so the first draws replace it and the
    // final checks measure the real spread.
    double lowestApproach = kMaxApproach, highestApproach = kMinApproach;
    double lowestPhase = 1, highestPhase = 0;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        const PassageTiming t = drawPassageTiming(seed);
        const PassageTiming again = drawPassageTiming(seed);
        EXPECT_EQ(t.approach, again.approach);
        EXPECT_EQ(t.right.phase, again.right.phase);
        EXPECT_GE(t.approach, kMinApproach);
        EXPECT_LT(t.approach, kMaxApproach);
        lowestApproach = std::min(lowestApproach, t.approach);
        highestApproach = std::max(highestApproach, t.approach);
        // Three clocks over 200 seeds give 600 phases, enough for values near both ends. The seeds
        // are fixed, so the result is the same on each run.
        for (const ScannerClock* clock : {&t.left, &t.right, &t.front}) {
            EXPECT_GE(clock->phase, 0);
            EXPECT_LT(clock->phase, 1);
            EXPECT_LE(std::fabs(clock->rateError), kMaxRateError);
            lowestPhase = std::min(lowestPhase, clock->phase);
            highestPhase = std::max(highestPhase, clock->phase);
        }
        // Equal phases would mean that both side scanners share one draw.
        EXPECT_NE(t.left.phase, t.right.phase);
    }
    EXPECT_LT(lowestApproach, kMinApproach + 200);
    EXPECT_GT(highestApproach, kMaxApproach - 200);
    EXPECT_LT(lowestPhase, 0.05);
    EXPECT_GT(highestPhase, 0.95);
}

// The first vehicle of a lane served with a seed is the passage recorded with that seed: it
// arrives as the recorded one (approach, front scanner's phase), the side scanners scan it at
// the recorded moments and read the same noise, so every side scan of the recording comes out of
// the served lane range for range, though the lane has been scanning the empty plane before.
TEST(PassageTimingTest, firstServedVehicleIsScannedAsItsRecording) {
    for (const std::uint64_t seed : {3u, 17u}) {
        QTemporaryDir dir;
        PassageOptions options = carOptions();
        options.speed = 1390;
        options.seed = seed;
        options.noise = {10, 0.01, 65535};
        std::string error;
        const auto recorded = record("K33", options, dir.path().toStdString(), &error);
        ASSERT_TRUE(recorded) << error;
        std::vector<engine::SideScanLine> lines[2];
        ASSERT_NO_FATAL_FAILURE(readSideScans(*recorded, lines));

        // The lane as `lanesim serve --seed` runs it, its scans taken in their order.
        const LaneConfig lane = testing::shippedLane();
        const PassageTiming timing = drawPassageTiming(seed);
        TrafficRules rules;
        rules.emptySeconds = 3;
        rules.arrivalSeed = seed;
        rules.scanPeriod = timing.front.period();
        LiveLane live(lane, options.noise, seed, rules);
        ASSERT_TRUE(live.traffic().enqueue(testing::shippedVehicle("K33"), options.speed));
        SideScanClocks clocks(sideClocksAfterFront(timing), timing.front.period());
        std::vector<std::vector<std::uint16_t>> served[2]; // each side's scans of the vehicle, its window
        while (live.traffic().departed() == 0) {
            const double front = live.scanTime(live.scans());
            const std::size_t side = clocks.next(0) < clocks.next(1) ? 0 : 1;
            if (front <= clocks.next(side)) {
                std::vector<TrafficEvent> events;
                live.tickFront(events);
                for (const TrafficEvent& e : events)
                    if (e.kind == TrafficEvent::Kind::Entered)
                        clocks.vehicleSetOff(e.time - e.arrival.frontPhase * rules.scanPeriod);
                continue;
            }
            const bool isLeft = side == 0;
            live.scanSide(isLeft, clocks.next(side), clocks.passageScan(side));
            clocks.taken(side);
            if (live.traffic().occupant()) {
                const engine::ScannerCalibration& cal = isLeft ? lane.calibration.left : lane.calibration.right;
                const auto& full = isLeft ? live.scan().left : live.scan().right;
                served[side].emplace_back(full.begin() + cal.start, full.begin() + cal.end);
            }
        }
        for (std::size_t side = 0; side < 2; ++side) {
            const auto first = std::find(served[side].begin(), served[side].end(), lines[side].front().ranges);
            ASSERT_NE(first, served[side].end()) << "seed " << seed << ": the recording's first scan of side "
                                                 << side << " was not served";
            const auto offset = static_cast<std::size_t>(first - served[side].begin());
            ASSERT_LE(offset + lines[side].size(), served[side].size());
            for (std::size_t j = 0; j < lines[side].size(); ++j)
                ASSERT_EQ(served[side][offset + j], lines[side][j].ranges)
                    << "seed " << seed << ", side " << side << ", recorded scan " << j;
        }
    }
}

// The side scanners of a lane served with a recorded passage's clocks scan, once its first
// vehicle has set off, when the recorded passage's side scanners did after its start: scan for
// scan, though the lane has been scanning for a while before (at the front scanner's pace).
TEST(PassageTimingTest, servedSideScansAfterTheFirstVehicleFallAsRecorded) {
    for (const std::uint64_t seed : {5u, 23u, 71u}) {
        const PassageTiming timing = drawPassageTiming(seed);
        SideScanClocks clocks(sideClocksAfterFront(timing), timing.front.period());
        // The vehicle enters on front scan 400 (16 s into the lane), having set off its front
        // phase before it.
        const double setOff = (400 - timing.front.phase) * timing.front.period();
        for (std::size_t side = 0; side < 2; ++side)
            while (clocks.next(side) < 400 * timing.front.period())
                clocks.taken(side);
        clocks.vehicleSetOff(setOff);
        for (std::size_t side = 0; side < 2; ++side) {
            const ScannerClock& recorded = side == 0 ? timing.left : timing.right;
            // The recorded scan the served one is: the first after the set-off may already be past.
            long k = std::lround((clocks.next(side) - setOff) / recorded.period() - recorded.phase);
            for (int n = 0; n < 1000; ++n, ++k) {
                ASSERT_NEAR(clocks.next(side) - setOff, recorded.scanTime(k), 1e-5)
                    << "seed " << seed << ", side " << side << ", recorded scan " << k;
                clocks.taken(side);
            }
        }
    }
}

// A lane whose side scanners hang lower than the vehicle's roof cannot scan it: the simulator
// says so instead of recording scans from inside the vehicle.
TEST(RecordPassageTest, vehicleTallerThanASideScannerIsRefused) {
    QTemporaryDir dir;
    // The limit is strict: for the 4000 mm vehicle a scanner at 4000 mm is refused and one at 4001
    // mm records. The first two cases lower one side each, so the message has to name the right
    // scanner.
    struct Case {
        int left, right;
        const char* says; // empty: recorded
    } cases[] = {{4000, 5000, "left scanner mounted at 4000 mm"},
                 {5000, 3999, "right scanner mounted at 3999 mm"},
                 {4001, 4001, ""}};
    for (const auto& c : cases) {
        LaneConfig lane = testing::shippedLane();
        lane.calibration.left.height = c.left;
        lane.calibration.right.height = c.right;
        std::string error;
        // H12 is 4000 mm high.
        const auto recorded = recordPassage(testing::shippedVehicle("H12"), lane, carOptions(),
                                            dir.path().toStdString(), &error);
        EXPECT_EQ(recorded.has_value(), *c.says == 0) << error;
        if (*c.says) {
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
            EXPECT_NE(error.find("H12 (4000 mm high)"), std::string::npos) << error;
        }
    }
}

// One run that must be refused. The message is a part of the error text, not the whole of it.
struct RefusedRun {
    const char* name;
    double speed;
    double jitter;
    double dropout;
    double lateralOffset;
    bool outDirIsFile;
    const char* message;
};

// googletest finds this by argument-dependent lookup and prints the case name; otherwise it would
// dump the struct's raw bytes.
void PrintTo(const RefusedRun& c, std::ostream* os) {
    *os << c.name;
}

class RefusedRunTest : public ::testing::TestWithParam<RefusedRun> {};

// Each case changes one value of a run that otherwise records, so the refusal can only come from
// that value.
TEST_P(RefusedRunTest, noPassageAndAMessage) {
    const RefusedRun& c = GetParam();
    QTemporaryDir dir;
    std::string outDir = dir.path().toStdString();
    if (c.outDirIsFile) {
        outDir += "/plain-file";
        // The temporary stream closes at the end of the statement, so a plain file already stands
        // where the recorder needs a directory.
        std::ofstream(outDir) << "x";
    }
    PassageOptions options = carOptions();
    options.speed = c.speed;
    options.speedJitter = c.jitter;
    options.noise.dropoutProbability = c.dropout;
    options.lateralOffset = c.lateralOffset;
    std::string error;
    EXPECT_FALSE(record("K33", options, outDir, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRunTest,
    ::testing::Values(
        RefusedRun{"zeroSpeed", 0, 0, 0.002, 0, false, "speed must be positive"},
        RefusedRun{"fullJitter", 1000, 1.0, 0.002, 0, false, "jitter"},
        RefusedRun{"badDropout", 1000, 0, 1.5, 0, false, "dropout"},
        RefusedRun{"outDirIsAFile", 1000, 0, 0.002, 0, true, "cannot create"},
        // Every echo lost: the side units never get an empty lane to learn.
        RefusedRun{"blindScanners", 1000, 0, 1.0, 0, false, "backgrounds never completed"},
        // Driven behind the gantry wall, out of the side scanners' sight.
        RefusedRun{"behindTheWall", 1000, 0, 0.002, 5000, false, "never saw K33 enter"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lanesim
