/*
 * Checks how old passage files are archived: how the number of days to keep is read from the
 * settings, and when a scheduled run may start. Both schedule tests put one old recording into a
 * temporary folder, fix today's date through the callback, and shorten the timings so that nothing
 * waits for real days. A run reports through a signal, so each test spins a local event loop, with
 * a timer that ends the wait if no signal comes.
 */
#include "records/archive/PassageArchiving.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

using records::archive::ArchiveRun;
using records::archive::PassageArchiving;

TEST(PassageArchivingTest, keepDays_isAPositiveNumberOrKeepsEverything) {
    QTemporaryDir dir;
    QSettings settings(dir.filePath("station.ini"), QSettings::IniFormat);
    // Nothing has been written yet, so this covers the missing key: it counts as 0, like the
    // unusable texts below.
    EXPECT_EQ(records::archive::keepDays(settings), 0);
    for (const auto& [text, days] : std::initializer_list<std::pair<const char*, int>>{
             {"30", 30}, {"0", 0}, {"-3", 0}, {"abc", 0}, {"", 0}}) {
        settings.setValue(QStringLiteral("Archive/KeepDays"), QString::fromLatin1(text));
        EXPECT_EQ(records::archive::keepDays(settings), days) << text;
    }
}

// The schedule on a worker of its own: held off while a passage is under way, then run, and
// its result handed back on the owner's thread.
TEST(PassageArchivingTest, start_runsOffTheOwnersThreadOnlyWhenNoPassageIsUnderWay) {
    QTemporaryDir dir;
    const QString datas = dir.filePath("Datas");
    QDir().mkpath(datas + "/0");
    QFile old(datas + "/0/R20261101_101010$1.rec");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("scans");
    old.close();

    PassageArchiving archiving(datas, 10, PassageArchiving::Timing{10, 60000, 20},
                               [] { return QDate(2026, 12, 15); });
    std::optional<ArchiveRun> finished;
    QEventLoop loop;
    // Connected without a receiver, the lambda runs on whichever thread emits the signal, so the
    // comparison inside shows where the result is really handed over.
    QObject::connect(&archiving, &PassageArchiving::runFinished, &loop, [&](const ArchiveRun& run) {
        EXPECT_EQ(QThread::currentThread(), loop.thread());
        finished = run;
        loop.quit();
    });
    // Set before start(), so that even the first attempt finds a passage under way.
    archiving.setPassageUnderWay(true);
    archiving.start();
    QTimer::singleShot(200, &loop, &QEventLoop::quit); // several retries while held off
    loop.exec();
    EXPECT_FALSE(finished);
    EXPECT_TRUE(QFile::exists(old.fileName()));

    // start() is not called again: the schedule that was held off must carry on by itself.
    archiving.setPassageUnderWay(false);
    // Only an upper bound; the signal ends the loop as soon as the run is done.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->months, QStringList{"202611"});
    EXPECT_FALSE(QFile::exists(old.fileName()));
}

TEST(PassageArchivingTest, start_withKeepDaysZeroNeverRuns) {
    QTemporaryDir dir;
    const QString datas = dir.filePath("Datas");
    QDir().mkpath(datas + "/0");
    // Six years older than the fixed date, so it is the zero that keeps this file, not its age.
    QFile old(datas + "/0/R20201101_101010$1.rec");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    PassageArchiving archiving(datas, 0, PassageArchiving::Timing{1, 1, 1},
                               [] { return QDate(2026, 12, 15); });
    bool ran = false;
    QObject::connect(&archiving, &PassageArchiving::runFinished, [&] { ran = true; });
    archiving.start();
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(QFile::exists(old.fileName()));
}

} // namespace
