// Record files come from disk and may be cut short, hand-edited or corrupt. Whatever they hold,
// reading and measuring must neither crash nor read past the window; a file without a usable
// header is refused.

#include "engine/Dimensions.h"
#include "engine/EvaluationSteps.h"
#include "engine/RecordFiles.h"
#include "engine/SideRecordReading.h"
#include "ScanFixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <random>
#include <sstream>

using namespace engine;

namespace {

std::string validRecord(bool isLeft) {
    const auto cal = isLeft ? fixture::leftCalibration() : fixture::rightCalibration();
    std::ostringstream text;
    text << formatSideHeader({isLeft, cal.start, cal.end, cal.offset, cal.height, 0}) << "\r\n";
    const auto bg = fixture::background(isLeft, cal);
    text << formatValueList(bg) << "\r\n";
    const auto ranges = fixture::scan(isLeft, cal, fixture::vanBody());
    for (int i = 0; i < 40; ++i)
        text << formatSideScanLine(isLeft, 1.0 + 0.04 * i, 20000 - 40 * i, ranges) << "\r\n";
    return text.str();
}

// One random damage of the kinds files suffer.
std::string mutate(std::string text, std::mt19937& rng) {
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n ? n - 1 : 0)(rng); };
    switch (pick(8)) {
    case 0: // cut short anywhere
        return text.substr(0, pick(text.size()));
    case 1: // flip bytes
        for (int i = 0; i < 20; ++i)
            text[pick(text.size())] = static_cast<char>(pick(256));
        return text;
    case 2: { // a line with far more ranges than the window
        std::string line = "1\t2.0\t19000\t";
        for (int i = 0; i < 2000; ++i)
            line += "100\t";
        return text + line + "\r\n";
    }
    case 3: // non-numbers in place of digits
        for (char& c : text)
            if (c >= '0' && c <= '9' && pick(30) == 0)
                c = "x-.e+"[pick(5)];
        return text;
    case 4: { // binary garbage appended
        std::string garbage(5000, '\0');
        for (char& c : garbage)
            c = static_cast<char>(pick(256));
        return text + garbage;
    }
    case 5: // header removed
        return text.substr(text.find('\n') + 1);
    case 6: { // short lines and extreme numbers
        return text + "1\t\r\n\t\t\t\t\r\n1\t1e308\t-2147483649\t99999999999\t-1\t\r\n";
    }
    default: { // a header with a hand-edited window
        const char* headers[] = {"1\t0\t529\t-1708\t3200\t600", "1\t265\t265\t0\t0", "1\t528\t529\t0\t0\t-528"};
        return std::string(headers[pick(3)]) + text.substr(text.find('\n'));
    }
    }
}

TEST(RecordRobustness, mutatedRecordsNeverCrashTheEvaluation) {
    QTemporaryDir dir;
    const std::string base = dir.filePath("R$").toStdString();
    std::mt19937 rng(20261213);
    const std::string left = validRecord(true);
    const std::string right = validRecord(false);

    int refused = 0;
    int measured = 0;
    for (int round = 0; round < 300; ++round) {
        std::ofstream(base + kLeftRecordSuffix, std::ios::binary) << mutate(left, rng);
        std::ofstream(base + kRightRecordSuffix, std::ios::binary)
            << (round % 3 == 0 ? mutate(right, rng) : right);

        PassageData passage;
        SideScannerSetup leftSetup;
        SideScannerSetup rightSetup;
        if (!readPassageRecords(base, passage, leftSetup, rightSetup)) {
            ++refused;
            continue;
        }
        for (const ProfileList* list : {&passage.leftProfiles, &passage.rightProfiles})
            for (const SideProfile& p : *list)
                ASSERT_LE(p.points.size(), static_cast<size_t>(kBeamsPerScan));
        ASSERT_EQ(leftSetup.background.size(), static_cast<size_t>(leftSetup.calibration.count));

        fillMissingDistances(passage);
        for (int measureType : {0, 1, 8})
            filterMirrors(passage, measureType, false);
        computeDimensions(passage, 30000, DimensionVariant::Standard);
        computeDimensions(passage, 30000, DimensionVariant::RearHalf);
        ++measured;
    }
    // Both outcomes occur, so the damage is neither all harmless nor all fatal.
    EXPECT_GT(refused, 0);
    EXPECT_GT(measured, 100);
}

TEST(RecordRobustness, backgroundFileGarbageIsRefusedOrBounded) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("Left.bkg").toStdString();
    const char* cases[] = {"", "\n", "abc\tdef\n1\t2\t", "265\t270\n", "265\t270",
                           "-1\t5\n1\t2\t3\t", "265\t9999999999\n1\t", "300\t200\n1\t"};
    for (const char* text : cases) {
        std::ofstream(path, std::ios::binary) << text;
        const auto file = readBackgroundFile(path);
        if (file) {
            EXPECT_EQ(file->ranges.size(), static_cast<size_t>(file->end - file->start)) << text;
        }
    }
}

} // namespace
