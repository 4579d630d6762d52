/*
 * Checks the rules that decide which record files are archived and when a disk counts as nearly
 * full. passageDate reads the day from a file name, and planArchive groups files past the keep
 * period by month and lists the ones it refuses. File lists, today's date and byte counts are made
 * up here, so the results do not depend on the machine's clock or disk.
 */
#include "records/archive/ArchivePlan.h"
#include "records/archive/DiskSpace.h"

#include <gtest/gtest.h>

namespace {

using records::archive::ArchivePlan;
using records::archive::ListedFile;
using records::archive::planArchive;

// A name that does not match in full has to give a null date, here written as {}.
TEST(ArchivePlanTest, passageDate_onlyFromAPassagesRecordName) {
    struct Case {
        const char* name;
        QDate date;
    };
    const Case cases[] = {
        {"R20261101_101010$1.rec", QDate(2026, 11, 1)},
        {"R20261130_235959$Pin.rec", QDate(2026, 11, 30)},
        {"R20261130_235959$truth.json", QDate(2026, 11, 30)},
        {"R20261130_235959$_data.utc", QDate(2026, 11, 30)},
        {"R20261131_101010$1.rec", {}}, // no such day
        {"R2026110_101010$1.rec", {}},  // seven digits
        {"R20261101_101010$", {}},      // no part
        {"R20261101_101010$..", {}},    // the parent folder once joined
        {"R20261101_101010$a/b", {}},   // a path
        {"R20261101_101010$1.rec\n", {}},
        {"X20261101_101010$1.rec", {}},
        {" R20261101_101010$1.rec", {}},
        {"R20261101_1010$1.rec", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(records::archive::passageDate(QString::fromLatin1(c.name)), c.date) << c.name;
}

TEST(ArchivePlanTest, planArchive_takesPassagesOlderThanKeepDaysIntoTheirMonth) {
    // Ten days before 15 December is 5 December: that day stays, and 4 December is the newest day
    // to go.
    const QDate today(2026, 12, 15);
    const std::vector<ListedFile> files{
        {"0", "R20261204_080000$1.rec"},       // 11 days old: goes
        {"0", "R20261204_080000$0.rec"},       //   with its other record
        {"3", "R20261205_120000$F.rec"},       // 10 days old: the oldest day kept
        {"3", "R20261130_235959$F.rec"},       // November
        {"15", "R20251231_101010$Pin.rec"},    // a year before
        {"0", "FrontDebuginfo.txt"},           // not a record: left alone, not reported
        {"Archive", "R20250101_101010$1.rec"}, // not a measure type's folder
        {"..", "R20250101_101010$1.rec"},
        {"0/1", "R20250101_101010$1.rec"},
        {"123", "R20250101_101010$1.rec"},
        {"0", "R20250101_101010$1.rec", false}, // a link or a folder: refused
        {"0", "R20250132_101010$1.rec"},        // a date that does not exist: refused
    };
    const ArchivePlan plan = planArchive(files, today, 10);
    // The files in wrong folders are dated January 2025, so accepting one of them would add a
    // fourth month, 202501.
    ASSERT_EQ(plan.months.size(), 3u);
    // The paths come out sorted: $0 is before $1 although the list above has them the other way
    // round.
    EXPECT_EQ(plan.months.at("202612"),
              (QStringList{"0/R20261204_080000$0.rec", "0/R20261204_080000$1.rec"}));
    EXPECT_EQ(plan.months.at("202611"), QStringList{"3/R20261130_235959$F.rec"});
    // The key holds the year too, so December 2025 does not mix with December 2026.
    EXPECT_EQ(plan.months.at("202512"), QStringList{"15/R20251231_101010$Pin.rec"});
    // Files in folders that are not a measure type's are passed over without a report; these two
    // lie in folder 0 and are named like records, so they are reported with a reason.
    ASSERT_EQ(plan.refused.size(), 2);
    EXPECT_TRUE(plan.refused[0].startsWith("0/R20250101_101010$1.rec: not a plain file"))
        << plan.refused[0].toStdString();
    EXPECT_TRUE(plan.refused[1].startsWith("0/R20250132_101010$1.rec"))
        << plan.refused[1].toStdString();
}

TEST(ArchivePlanTest, planArchive_keepsEverythingWithoutPositiveKeepDays) {
    const std::vector<ListedFile> files{{"0", "R20200101_101010$1.rec"}};
    for (int keep : {0, -5})
        EXPECT_TRUE(planArchive(files, QDate(2026, 12, 15), keep).months.empty()) << keep;
    // The counterpart: the same file does go once the keep period is positive, so the empty plans
    // above come from the keep value.
    EXPECT_EQ(planArchive(files, QDate(2026, 12, 15), 1).months.size(), 1u);
    // One day kept: yesterday's passage stays until tomorrow.
    const std::vector<ListedFile> yesterday{{"0", "R20261214_235959$1.rec"}};
    EXPECT_TRUE(planArchive(yesterday, QDate(2026, 12, 15), 1).months.empty());
    EXPECT_EQ(planArchive(yesterday, QDate(2026, 12, 16), 1).months.size(), 1u);
}

// The percentage is used / (used + available), rounded up, where used is total minus free. For
// {1000, 99, 99} that is 901 / 1000 = 90.1 %, shown as 91 and above the limit. The all-zero row
// has to give 0 instead of dividing by zero.
TEST(DiskSpaceTest, nearlyFull_aboveNinetyPercentAsDfCountsIt) {
    struct Case {
        records::archive::DiskUse use;
        int percent;
        bool full;
    };
    const Case cases[] = {
        {{1000, 500, 500}, 50, false},
        {{1000, 100, 100}, 90, false}, // exactly 90 %: not above
        {{1000, 99, 99}, 91, true},
        {{1000, 150, 100}, 90, false}, // 50 reserved for root: 850 / 950 = 89.5 %
        {{1000, 140, 90}, 91, true},   // 860 / 950
        {{1000, 50, 0}, 100, true},    // only root's reserve left
        {{0, 0, 0}, 0, false},         // unreadable
    };
    for (const Case& c : cases) {
        // Puts the used bytes into a failure message, which tells the rows apart.
        SCOPED_TRACE(c.use.totalBytes - c.use.freeBytes);
        EXPECT_EQ(records::archive::usedPercent(c.use), c.percent);
        EXPECT_EQ(records::archive::nearlyFull(c.use), c.full);
    }
}

} // namespace
