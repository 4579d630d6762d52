#include "engine/SideRecordReading.h"

#include "engine/RecordFiles.h"
#include "ScanFixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <fstream>
#include <functional>

using namespace engine;

namespace {

class SideRecordReadingTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    PassageData passage;
    SideScannerSetup left;
    SideScannerSetup right;

    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }

    // A left record of the van body seen at the given (time, distance) samples.
    std::string writeVanRecord(const std::vector<std::pair<double, int>>& samples,
                               bool isLeft = true) {
        const auto cal = isLeft ? fixture::leftCalibration() : fixture::rightCalibration();
        const std::string file = path(isLeft ? "R$1.rec" : "R$0.rec");
        RecordWriter out;
        out.open(file);
        writeSideRecordHeader(out, {isLeft, cal.start, cal.end, cal.offset, cal.height, 0},
                              fixture::background(isLeft, cal));
        const auto ranges = fixture::scan(isLeft, cal, fixture::vanBody());
        for (auto [t, d] : samples)
            out.writeLine(formatSideScanLine(isLeft, t, d, ranges));
        return file;
    }
};

TEST_F(SideRecordReadingTest, readsProfilesAndReplacesTheSideGeometry) {
    passage.leftFender = passage.cargoBoxLength = 77; // reset by every read
    const auto file = writeVanRecord({{1.0, 20000}, {1.04, 19960}, {1.08, 19920}});
    ASSERT_TRUE(readSideRecord(file, passage, left, right));

    ASSERT_EQ(passage.leftProfiles.size(), 3u);
    EXPECT_TRUE(passage.rightProfiles.empty());
    const SideProfile& p = passage.leftProfiles[1];
    EXPECT_TRUE(p.isLeft);
    EXPECT_DOUBLE_EQ(p.timeStamp, 1.04);
    EXPECT_EQ(p.distance, 19960);
    EXPECT_NEAR(p.extremeX, 1000, 2);
    EXPECT_NEAR(p.maxHeight, 2600, 2);
    EXPECT_NEAR(passage.leftMeanExtreme, 1000, 2);

    EXPECT_EQ(left.calibration.offset, -1708);
    EXPECT_EQ(left.calibration.count, 235);
    EXPECT_TRUE(left.backgroundReady);
    EXPECT_EQ(left.background.size(), 235u);
    EXPECT_FALSE(right.backgroundReady) << "a left record leaves the right unit alone";

    EXPECT_EQ(passage.minDistance, 19920);
    EXPECT_EQ(passage.maxDistance, 20000);
    EXPECT_FLOAT_EQ(passage.length, 80);
    EXPECT_EQ(passage.leftFender, 0);
    EXPECT_EQ(passage.cargoBoxLength, 0);
}

TEST_F(SideRecordReadingTest, headerOnlyRecordGivesNoProfilesAndNoLength) {
    ASSERT_TRUE(readSideRecord(writeVanRecord({}), passage, left, right));
    EXPECT_TRUE(passage.leftProfiles.empty());
    EXPECT_FLOAT_EQ(passage.length, 0);
    EXPECT_EQ(passage.leftSpeed, 0);
}

TEST_F(SideRecordReadingTest, speedIsTheRecordsHighestTwoSecondSlope) {
    // 25 scans a second; the front scanner's nearest point scatters by a few millimetres.
    auto drive = [](double seconds, std::function<double(double)> position, int scatter) {
        std::vector<std::pair<double, int>> samples;
        for (int i = 0; i * 0.04 <= seconds + 1e-9; ++i) {
            const double t = 1.0 + i * 0.04;
            const int wobble = scatter * ((i * 7) % 5 - 2) / 2; // -scatter .. +scatter
            samples.push_back({t, static_cast<int>(std::lround(position(i * 0.04))) + wobble});
        }
        return samples;
    };
    struct Case {
        const char* what;
        std::vector<std::pair<double, int>> samples;
        float speed;
        float tolerance;
    } cases[] = {
        {"constant 1300 mm/s with 8 mm scatter", drive(6, [](double t) { return 20000 - 1300 * t; }, 8), 1300, 13},
        {"1000 mm/s, then 1600 mm/s", drive(5, [](double t) { return 20000 - (t < 2.5 ? 1000 * t : 2500 + 1600 * (t - 2.5)); }, 0), 1600, 2},
        {"shorter than the window: its whole span", {{1.0, 20000}, {1.6, 19400}}, 1000, 0.5},
        {"exactly half a second: no speed", {{1.0, 20000}, {1.5, 19000}}, 0, 0},
        // Lane positions of 0 (no position yet) take no part: 600 mm in 0.6 s from 1.1 on.
        {"positions of 0 ignored", {{1.0, 0}, {1.1, 20000}, {1.5, 0}, {1.7, 19400}}, 1000, 0.5},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(readSideRecord(writeVanRecord(c.samples), passage, left, right));
        EXPECT_NEAR(passage.leftSpeed, c.speed, c.tolerance) << c.what;
    }
}

TEST_F(SideRecordReadingTest, unreadableFilesFail) {
    EXPECT_FALSE(readSideRecord(path("missing$1.rec"), passage, left, right));
    std::ofstream(path("nohead$1.rec"), std::ios::binary) << "garbage\r\n1\t2\t\r\n";
    EXPECT_FALSE(readSideRecord(path("nohead$1.rec"), passage, left, right));
    std::ofstream(path("empty$1.rec"), std::ios::binary) << "";
    EXPECT_FALSE(readSideRecord(path("empty$1.rec"), passage, left, right));
}

TEST(FillMissingDistances, leadingAndTrailingZerosTakeTheNearestValue) {
    struct Case {
        std::vector<int> before;
        std::vector<int> after;
    } cases[] = {
        {{0, 0, 500, 0, 400, 0}, {500, 500, 500, 0, 400, 400}}, // inner zeros stay
        {{0, 0, 0}, {0, 0, 0}},                                 // all zero stays
        {{300}, {300}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        PassageData passage;
        for (int d : c.before) {
            SideProfile p;
            p.distance = d;
            passage.leftProfiles.push_back(p);
            p.isLeft = false;
            passage.rightProfiles.push_back(p);
        }
        fillMissingDistances(passage);
        for (const ProfileList* list : {&passage.leftProfiles, &passage.rightProfiles}) {
            std::vector<int> got;
            for (const auto& p : *list)
                got.push_back(p.distance);
            EXPECT_EQ(got, c.after);
        }
    }
}

} // namespace
