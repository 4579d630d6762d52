/*
 * Writes side scanner records into a temporary directory, reads them back with readSideRecord and
 * checks the profiles, calibration, background, speed and length that come out. Well-formed
 * records go through writeVanRecord; the cases on line ends, cut lines, junk and huge numbers put
 * their text together by hand from the same format functions. Where a reading has to equal another
 * one, a second record or a second read fills a new PassageData and expectSameProfiles compares
 * the two. The last test builds its profiles in memory and checks fillMissingDistances on both
 * sides.
 */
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

// GoogleTest builds a new fixture object for each test, so the directory, passage and both setups
// start out fresh there. Within one test they carry over from read to read, which several tests
// use to show that a read replaces earlier results.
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
        // The name depends on the side alone, so a second call for the same side writes to the
        // same path. Tests that call this repeatedly must read one record before writing the next.
        const std::string file = path(isLeft ? "R$1.rec" : "R$0.rec");
        RecordWriter out;
        out.open(file);
        writeSideRecordHeader(out, {isLeft, cal.start, cal.end, cal.offset, cal.height, 0},
                              fixture::background(isLeft, cal));
        // One scan is computed and repeated for each sample, so the profiles of a record differ in
        // time and distance but not in shape.
        const auto ranges = fixture::scan(isLeft, cal, fixture::vanBody());
        for (auto [t, d] : samples)
            out.writeLine(formatSideScanLine(isLeft, t, d, ranges));
        return file;
    }
};

TEST_F(SideRecordReadingTest, readsProfilesAndReplacesTheSideGeometry) {
    passage.leftFender = passage.cargoBoxLength = 77; // reset by every read
    // The distances fall as the vehicle approaches: 40 mm in 0.04 s. The smallest distance
    // therefore belongs to the last scan.
    const auto file = writeVanRecord({{1.0, 20000}, {1.04, 19960}, {1.08, 19920}});
    ASSERT_TRUE(readSideRecord(file, passage, left, right));

    ASSERT_EQ(passage.leftProfiles.size(), 3u);
    EXPECT_TRUE(passage.rightProfiles.empty());
    const SideProfile& p = passage.leftProfiles[1];
    EXPECT_TRUE(p.isLeft);
    EXPECT_DOUBLE_EQ(p.timeStamp, 1.04);
    EXPECT_EQ(p.distance, 19960);
    // The outline is worked out again from the scanned ranges, so these figures are held to 2 mm
    // instead of compared exactly.
    EXPECT_NEAR(p.extremeX, 1000, 2);
    EXPECT_NEAR(p.maxHeight, 2600, 2);
    EXPECT_NEAR(passage.leftMeanExtreme, 1000, 2);

    EXPECT_EQ(left.calibration.offset, -1708);
    // writeVanRecord does not hand cal.count to the header, so the reader has to arrive at the
    // number of beams itself. The background must hold one value for each of them.
    EXPECT_EQ(left.calibration.count, 235);
    EXPECT_TRUE(left.backgroundReady);
    EXPECT_EQ(left.background.size(), 235u);
    EXPECT_FALSE(right.backgroundReady) << "a left record leaves the right unit alone";

    EXPECT_EQ(passage.minDistance, 19920);
    EXPECT_EQ(passage.maxDistance, 20000);
    // The length is the span of the lane positions: 20000 - 19920 = 80.
    EXPECT_FLOAT_EQ(passage.length, 80);
    EXPECT_EQ(passage.leftFender, 0);
    EXPECT_EQ(passage.cargoBoxLength, 0);
}

TEST_F(SideRecordReadingTest, headerOnlyRecordGivesNoProfilesAndNoLength) {
    // An empty sample list leaves just the header and the background line. That still counts as a
    // readable record, unlike the files in unreadableFilesFail.
    ASSERT_TRUE(readSideRecord(writeVanRecord({}), passage, left, right));
    EXPECT_TRUE(passage.leftProfiles.empty());
    EXPECT_FLOAT_EQ(passage.length, 0);
    EXPECT_EQ(passage.leftSpeed, 0);
}

TEST_F(SideRecordReadingTest, speedIsTheRecordsHighestTwoSecondSlope) {
    // 25 scans a second; the front scanner's nearest point scatters by a few millimetres.
    auto drive = [](double seconds, std::function<double(double)> position, int scatter) {
        std::vector<std::pair<double, int>> samples;
        // The small allowance keeps the final sample if i * 0.04 rounds to just above the
        // requested duration. Six seconds give i = 0 to 150, so 151 samples.
        for (int i = 0; i * 0.04 <= seconds + 1e-9; ++i) {
            const double t = 1.0 + i * 0.04;
            // A repeatable pattern instead of random noise: (i * 7) % 5 - 2 runs through -2, 0, 2,
            // -1, 1, so a scatter of 8 gives -8, 0, 8, -4, 4 mm, which sums to zero over five
            // scans.
            const int wobble = scatter * ((i * 7) % 5 - 2) / 2; // -scatter .. +scatter
            samples.push_back({t, static_cast<int>(std::lround(position(i * 0.04))) + wobble});
        }
        return samples;
    };
    // The two-speed drive covers 6500 mm in 5 s, a mean of 1300 mm/s, so the expected 1600 can
    // come just from a window inside the faster part. The short record covers 600 mm in 0.6 s,
    // hence 1000. The half-second record would work out at 2000 mm/s, but its span is not long
    // enough to count.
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
    // The same passage serves all cases, so each read must also overwrite the previous speed: the
    // half-second case expects 0 straight after a case that left about 1000.
    for (const auto& c : cases) {
        ASSERT_TRUE(readSideRecord(writeVanRecord(c.samples), passage, left, right));
        EXPECT_NEAR(passage.leftSpeed, c.speed, c.tolerance) << c.what;
    }
}

TEST_F(SideRecordReadingTest, unreadableFilesFail) {
    EXPECT_FALSE(readSideRecord(path("missing$1.rec"), passage, left, right));
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // the read on the next line. The writes further down rely on this too.
    std::ofstream(path("nohead$1.rec"), std::ios::binary) << "garbage\r\n1\t2\t\r\n";
    EXPECT_FALSE(readSideRecord(path("nohead$1.rec"), passage, left, right));
    std::ofstream(path("empty$1.rec"), std::ios::binary) << "";
    EXPECT_FALSE(readSideRecord(path("empty$1.rec"), passage, left, right));
}

// Everything the reader puts in a profile, for comparing two readings.
void expectSameProfiles(const ProfileList& got, const ProfileList& want, const char* what) {
    // The size check must stop the comparison, since the loop indexes both lists by the size of
    // the first. A failed ASSERT leaves this helper but not the calling test.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        const SideProfile& g = got[i];
        const SideProfile& w = want[i];
        EXPECT_EQ(g.isLeft, w.isLeft) << what << " profile " << i;
        EXPECT_EQ(g.excluded, w.excluded) << what << " profile " << i;
        // Floating-point fields are compared exactly: both readings start from the same numbers
        // and take the same steps, so no rounding difference is expected.
        EXPECT_EQ(g.timeStamp, w.timeStamp) << what << " profile " << i;
        EXPECT_EQ(g.distance, w.distance) << what << " profile " << i;
        EXPECT_EQ(g.extremeX, w.extremeX) << what << " profile " << i;
        EXPECT_EQ(g.maxHeight, w.maxHeight) << what << " profile " << i;
        EXPECT_EQ(g.meanHeight, w.meanHeight) << what << " profile " << i;
        EXPECT_EQ(g.valid, w.valid) << what << " profile " << i;
        EXPECT_EQ(g.smoothedHeight, w.smoothedHeight) << what << " profile " << i;
        EXPECT_EQ(g.slope, w.slope) << what << " profile " << i;
        ASSERT_EQ(g.points.size(), w.points.size()) << what << " profile " << i;
        for (size_t k = 0; k < g.points.size(); ++k) {
            EXPECT_EQ(g.points[k].x, w.points[k].x) << what << " profile " << i << " point " << k;
            EXPECT_EQ(g.points[k].y, w.points[k].y) << what << " profile " << i << " point " << k;
        }
    }
}

// How a file's lines are ended, cut or interleaved with lines no recorder writes changes
// nothing: each text reads as the plainly written record it stands for.
TEST_F(SideRecordReadingTest, lineEndsCutLinesAndJunkReadAsThePlainRecord) {
    const auto cal = fixture::leftCalibration();
    const std::string head = formatSideHeader({true, cal.start, cal.end, cal.offset, cal.height, 0}) +
                             "\r\n" + formatValueList(fixture::background(true, cal)) + "\r\n";
    const auto ranges = fixture::scan(true, cal, fixture::vanBody());
    const std::string a = formatSideScanLine(true, 1.0, 20000, ranges);
    const std::string b = formatSideScanLine(true, 1.04, 19960, ranges);
    // The last line cut inside a range: the cut piece follows the last TAB and is dropped.
    const std::string bCut = b.substr(0, b.size() - 3);
    // The search starts one character before the end and so passes over the TAB that closes the
    // line. It finds the TAB before the last range, and the result is b without that range.
    const std::string bShort = b.substr(0, b.rfind('\t', b.size() - 2) + 1);
    // The cut has to leave part of a number behind. If the last range had just two digits,
    // removing three characters would end the text on a TAB and the case would test nothing.
    ASSERT_NE(bCut.back(), '\t');
    auto lf = [](std::string text) {
        std::erase(text, '\r');
        return text;
    };
    // One byte more than the longest line allowed, and without a TAB.
    const std::string overlong(kMaxRecordLineBytes + 1, '7');
    // Each case pairs a text with the plain record it must read as. The position 1000001 is 1 mm
    // past the limit; hugeNumbersAreHeldOrSkipped keeps a line at -1000000, the limit itself on
    // the negative side.
    const struct {
        const char* what;
        std::string text;
        std::string plain;
    } cases[] = {
        {"LF line ends", lf(head + a + "\r\n" + b + "\r\n"), head + a + "\r\n" + b + "\r\n"},
        {"no final line end", head + a + "\r\n" + b, head + a + "\r\n" + b + "\r\n"},
        {"final CR without LF", head + a + "\r\n" + b + "\r", head + a + "\r\n" + b + "\r\n"},
        {"last line cut in a number", head + a + "\r\n" + bCut, head + a + "\r\n" + bShort + "\r\n"},
        {"blank, short and overlong lines", head + "\r\n" + a + "\r\n1\t2\t3\t\r\n" + overlong + "\r\n" + b + "\n\n",
         head + a + "\r\n" + b + "\r\n"},
        {"lane position beyond a kilometre", head + a + "\r\n" + "1\t1.02\t1000001\t" + formatValueList(ranges) + "\r\n" + b,
         head + a + "\r\n" + b + "\r\n"},
    };
    for (const auto& c : cases) {
        // Binary mode matters: a text stream on Windows would turn each LF into CR LF and spoil
        // the line ends under test.
        std::ofstream(path("plain$1.rec"), std::ios::binary) << c.plain;
        std::ofstream(path("text$1.rec"), std::ios::binary) << c.text;
        PassageData want;
        SideScannerSetup wantLeft, wantRight;
        ASSERT_TRUE(readSideRecord(path("plain$1.rec"), want, wantLeft, wantRight)) << c.what;
        // Guards the comparison: if the plain record gave no profiles, two empty lists would match
        // and the case would pass without showing anything.
        ASSERT_EQ(want.leftProfiles.size(), 2u) << c.what;
        ASSERT_TRUE(readSideRecord(path("text$1.rec"), passage, left, right)) << c.what;
        expectSameProfiles(passage.leftProfiles, want.leftProfiles, c.what);
        EXPECT_EQ(left.background, wantLeft.background) << c.what;
        EXPECT_EQ(passage.length, want.length) << c.what;
    }
    // The cut line lost ranges at the high end of the window, where the van body is not.
    std::ofstream(path("cut$1.rec"), std::ios::binary) << head + bCut;
    // With the cut line as the sole scan, the reader must still build a profile from the ranges
    // left in it instead of dropping the line.
    ASSERT_TRUE(readSideRecord(path("cut$1.rec"), passage, left, right));
    ASSERT_EQ(passage.leftProfiles.size(), 1u);
    EXPECT_EQ(passage.leftProfiles[0].distance, 19960);
    EXPECT_NEAR(passage.leftProfiles[0].extremeX, 1000, 2);
}

// Numbers at and beyond what the fields hold: no crash, lines beyond the lane skipped, ranges
// held at the largest reading (no echo, so never an object).
TEST_F(SideRecordReadingTest, hugeNumbersAreHeldOrSkipped) {
    const auto cal = fixture::leftCalibration();
    std::string text = formatSideHeader({true, cal.start, cal.end, cal.offset, cal.height, 0}) +
                       "\r\n" + formatValueList(fixture::background(true, cal)) + "\r\n";
    std::string huge;
    // One range per beam, so the line is complete and its outcome depends on the size of the
    // numbers. Twenty nines exceed a 64-bit integer.
    for (int k = 0; k < cal.count; ++k)
        huge += "99999999999999999999\t";
    text += "1\t1e308\t-1000000\t" + huge + "\r\n";       // kept, no object beam
    text += "1\t2.0\t99999999999999999999\t" + huge + "\r\n"; // beyond the lane: skipped
    std::ofstream(path("huge$1.rec"), std::ios::binary) << text;
    ASSERT_TRUE(readSideRecord(path("huge$1.rec"), passage, left, right));
    ASSERT_EQ(passage.leftProfiles.size(), 1u);
    EXPECT_EQ(passage.leftProfiles[0].timeStamp, 1e308);
    EXPECT_EQ(passage.leftProfiles[0].distance, -1000000);
    EXPECT_TRUE(passage.leftProfiles[0].points.empty());
}

// The engine reads every passage into the same record: what an earlier, longer passage and the
// filters after it left in the profiles must not show in the next one.
TEST_F(SideRecordReadingTest, rereadingIntoAUsedPassageGivesAFreshReading) {
    ASSERT_TRUE(readSideRecord(writeVanRecord({{1.0, 20000}, {1.04, 19960}, {1.08, 19920}, {1.12, 19880}}),
                               passage, left, right));
    // Marks the old profiles with values the second reading should not produce. If the reader
    // reused a profile without resetting a field or emptying its points, the comparison below
    // would show it.
    for (SideProfile& p : passage.leftProfiles) {
        p.excluded = true;
        p.valid = false;
        p.smoothedHeight = 1234;
        p.slope = 0.5f;
        p.points.push_back({-5, -5});
    }
    // Two scans after four, so leftover profiles would show in the list size. The second scan has
    // no lane position.
    const auto file = writeVanRecord({{2.0, 15000}, {2.04, 0}});
    ASSERT_TRUE(readSideRecord(file, passage, left, right));
    PassageData fresh;
    SideScannerSetup freshLeft, freshRight;
    ASSERT_TRUE(readSideRecord(file, fresh, freshLeft, freshRight));
    expectSameProfiles(passage.leftProfiles, fresh.leftProfiles, "reread");
    // A position of 0 does count towards the smallest distance here, although the speed leaves
    // such positions out.
    EXPECT_EQ(passage.minDistance, 0);
    EXPECT_EQ(passage.maxDistance, 15000);
}

// In the first case the two leading zeros take 500, the first known value, and the trailing zero
// takes 400, the last one. The zero between them has known values on both sides and is left as it
// is.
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
            // push_back copies p, so switching isLeft afterwards changes just the right-hand copy.
            // Both lists get the same distances and must give the same result.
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
