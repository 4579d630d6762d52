/*
 * Checks the daily serial counter at two levels, then the stored program path. The table-driven
 * tests feed decideDailyCounter dates and numbers directly and look at the decision it returns;
 * the store tests run startDailyCounter against a temporary settings store and look at the counter
 * and the keys. The day is passed in as an argument, so the results do not depend on the machine's
 * clock. The path tests check what storeCurrentPath leaves in the store.
 */
#include "app/DailyCounter.h"
#include "app/StationSettings.h"

#include "TempSettings.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace {

const QDate kToday(2026, 12, 13);

// One row of the day rule: the stored day and number go in, and the last three fields are the
// decision expected when the day is kToday.
struct DecisionCase {
    const char* name;
    QDate stored;
    int storedNumber;
    int counter;
    bool writes;
    bool clockBehind;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in a
// failure instead of its raw bytes.
void PrintTo(const DecisionCase& c, std::ostream* os) {
    *os << c.name;
}

class DailyCounterDecisionTest : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(DailyCounterDecisionTest, decision_matchesTheDayRule) {
    const DecisionCase& c = GetParam();
    const app::DailyCounterDecision d = app::decideDailyCounter(kToday, c.stored, c.storedNumber);
    EXPECT_EQ(d.counter, c.counter);
    EXPECT_EQ(d.writeKeys, c.writes);
    EXPECT_EQ(d.clockBehind, c.clockBehind);
    // The values to write are compared only when a write is expected, so the rows that keep the
    // keys say nothing about them.
    if (c.writes) {
        EXPECT_EQ(d.dateToWrite, kToday);
        EXPECT_EQ(d.numberToWrite, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Days, DailyCounterDecisionTest,
    ::testing::Values(
        DecisionCase{"firstStart_noStoredDate", QDate(), 1, 1, true, false},
        DecisionCase{"sameDay_continuesAtStoredNumber", kToday, 4, 4, false, false},
        DecisionCase{"nextDay_restartsAtOne", kToday.addDays(-1), 37, 1, true, false},
        DecisionCase{"monthsLater_restartsAtOne", kToday.addMonths(-3), 9, 1, true, false},
        DecisionCase{"clockBehind_counterOneKeysKept", kToday.addDays(1), 6, 1, false, true},
        DecisionCase{"sameDay_damagedNumber_countsAsOne", kToday, 0, 1, false, false},
        DecisionCase{"sameDay_negativeNumber_countsAsOne", kToday, -5, 1, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The keys as the station's stores hold them.
const QString kCurrentDate = QStringLiteral("V1.0/CurrentDate");
const QString kSerialNumber = QStringLiteral("V1.0/SerialNumber");
const QString kCurrentPath = QStringLiteral("V1.0/CurrentPath");

TEST(DailyCounterStore, firstStart_emptyStore_writesTodayAndOne) {
    fixture::TempSettings store;
    EXPECT_EQ(app::startDailyCounter(store.get(), kToday), 1);
    // Reading through what reopen() returns, not the object that wrote the keys, checks that the
    // values reached the store.
    auto next = store.reopen();
    EXPECT_EQ(next->value(kCurrentDate).toDate(), kToday);
    EXPECT_EQ(next->value(kSerialNumber).toInt(), 1);
}

TEST(DailyCounterStore, sameDayAfterThreeMeasurements_continuesAtFour) {
    fixture::TempSettings store;
    store.get().setValue(kCurrentDate, kToday);
    store.get().setValue(kSerialNumber, 4);
    EXPECT_EQ(app::startDailyCounter(store.get(), kToday), 4);
    EXPECT_EQ(store.get().value(kSerialNumber).toInt(), 4);
}

TEST(DailyCounterStore, nextDay_restartsAtOneAndStoresTheNewDay) {
    fixture::TempSettings store;
    store.get().setValue(kCurrentDate, kToday);
    store.get().setValue(kSerialNumber, 12);
    const QDate tomorrow = kToday.addDays(1);
    EXPECT_EQ(app::startDailyCounter(store.get(), tomorrow), 1);
    EXPECT_EQ(store.get().value(kCurrentDate).toDate(), tomorrow);
    EXPECT_EQ(store.get().value(kSerialNumber).toInt(), 1);
}

// Captures the app category's messages so the clock-behind line can be checked.
QStringList* gCaptured = nullptr;
// A Qt message handler is a plain function pointer and cannot carry a capture, so it reaches the
// test's list through gCaptured; while that is null, messages are dropped.
void capture(QtMsgType, const QMessageLogContext& ctx, const QString& text) {
    if (gCaptured && ctx.category && QByteArray(ctx.category) == "profilon.app")
        gCaptured->append(text);
}

TEST(DailyCounterStore, clockOneDayBehind_logsLineCounterOneKeysUntouched) {
    fixture::TempSettings store;
    store.get().setValue(kCurrentDate, kToday);
    store.get().setValue(kSerialNumber, 7);
    QStringList lines;
    gCaptured = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    const int counter = app::startDailyCounter(store.get(), kToday.addDays(-1));
    // The previous handler goes back before the checks, and gCaptured is cleared because lines is
    // a local that dies with the test.
    qInstallMessageHandler(previous);
    gCaptured = nullptr;

    EXPECT_EQ(counter, 1);
    EXPECT_TRUE(lines.contains(QString::fromUtf8(app::kClockBehindText)))
        << lines.join('|').toStdString();
    auto next = store.reopen();
    EXPECT_EQ(next->value(kCurrentDate).toDate(), kToday);
    EXPECT_EQ(next->value(kSerialNumber).toInt(), 7);
}

TEST(DailyCounterStore, nonNumericStoredNumber_sameDay_countsAsOne) {
    fixture::TempSettings store;
    store.get().setValue(kCurrentDate, kToday);
    // QVariant's toInt() gives 0 for this text, the same number as in the damaged-number row
    // above.
    store.get().setValue(kSerialNumber, QStringLiteral("abc"));
    EXPECT_EQ(app::startDailyCounter(store.get(), kToday), 1);
}

TEST(CurrentPath, programDirectory_storedWithoutTrailingSeparator) {
    fixture::TempSettings store;
    app::storeCurrentPath(store.get(), app::settings::programDirectory());
    const QString stored = store.get().value(kCurrentPath).toString();
    EXPECT_EQ(stored, QCoreApplication::applicationDirPath());
    EXPECT_FALSE(stored.endsWith(QLatin1Char('/')));
    // Looking for the test's own executable there shows that the stored text still names a usable
    // directory.
    EXPECT_TRUE(QDir(stored).exists(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
}

TEST(CurrentPath, trailingSeparators_areRemoved) {
    fixture::TempSettings store;
    app::storeCurrentPath(store.get(), QStringLiteral("/opt/station//"));
    EXPECT_EQ(store.get().value(kCurrentPath).toString(),
              QStringLiteral("/opt/station"));
}

} // namespace
