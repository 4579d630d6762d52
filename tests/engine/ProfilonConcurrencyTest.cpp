// The engine under load from all sides at once: two side-unit threads report scans of
// vehicles passing, while an operator thread tries every operation that could change the
// passage at random moments. Every vehicle must give exactly one result, measured from its
// records as they were written. Run it under ThreadSanitizer too (scripts/sanitize thread).

#include "engine/Profilon.h"

#include "FakeUnits.h"
#include "PassageFixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <barrier>
#include <set>
#include <chrono>
#include <ctime>
#include <random>
#include <thread>

using namespace engine;

namespace {

constexpr int kVehicles = 8;
constexpr int kObjectScans = 10;
constexpr int kEmptyScans = PresenceTracker::kWindowLength + 5;

TEST(ProfilonConcurrency, operatorActionsDuringPassagesLoseNoVehicleAndSplitNone) {
    QTemporaryDir dir;
    const std::string recorded = dir.filePath("recorded$").toStdString();
    fixture::writePassage(recorded);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QDir().mkpath("Datas/6");

    fixture::Station s = fixture::makeStation();
    s.left->recordedBase = s.right->recordedBase = recorded;
    s.engine->setMeasureType(6);
    fixture::Results results(*s.engine);
    ASSERT_TRUE(s.arm());

    // Held by the operator from looking at the lane to acting on it, and by the lane to arm.
    std::mutex laneMutex;
    bool vehicleInLane = false;
    std::atomic<bool> laneDone{false};
    std::atomic<int> liveResultsSeen{0};
    std::atomic<int> refusedDuringPassage{0};
    std::atomic<int> recordingsAccepted{0};

    auto liveResults = [&] {
        int n = 0;
        for (const auto& r : results.settled(0))
            n += r.origin == PassageOrigin::Live;
        return n;
    };

    std::barrier step(2);
    auto sideUnit = [&](bool isLeft) {
        const SideProfile profile;
        for (int v = 0; v < kVehicles; ++v) {
            if (isLeft) {
                // A new second for every passage, on the clock the engine names passages by:
                // its records get names of their own.
                const std::time_t second = std::time(nullptr);
                while (std::time(nullptr) == second)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                std::lock_guard lock(laneMutex);
                vehicleInLane = false;
                s.engine->resetPassage();
                EXPECT_TRUE(s.engine->startMeasure()) << "vehicle " << v;
            }
            step.arrive_and_wait();
            for (int scan = 0; scan < kObjectScans + kEmptyScans; ++scan) {
                // Only the left scanner sees the vehicle; the right one reports empty scans.
                const bool object = isLeft && scan < kObjectScans;
                if (object && scan == 0) {
                    std::lock_guard lock(laneMutex);
                    EXPECT_TRUE(s.left->feed->sideScanTaken(true, true, &profile));
                    vehicleInLane = true;

                } else {
                    s.left->feed->sideScanTaken(isLeft, object, object ? &profile : nullptr);
                }
                step.arrive_and_wait();
            }
            if (isLeft) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (liveResults() < v + 1 && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                liveResultsSeen = liveResults();
            }
            step.arrive_and_wait();
        }
        if (isLeft)
            laneDone = true;
    };

    auto operatorActions = [&] {
        std::mt19937 random(7);
        while (!laneDone) {
            {
                std::lock_guard lock(laneMutex);
                if (vehicleInLane) {
                    // Once the vehicle's result is out (the lane has not yet seen it) these may be
                    // accepted; while it passes or is evaluated they must be refused.
                    switch (random() % 10) {
                    case 0:
                        if (s.engine->evaluateRecording(recorded))
                            ++recordingsAccepted;
                        else
                            ++refusedDuringPassage;
                        break;
                    case 1: case 2: case 3: refusedDuringPassage += !s.engine->cancelMeasurement(); break;
                    case 4: case 5: case 6: refusedDuringPassage += !s.engine->resetPassage(); break;
                    default: refusedDuringPassage += !s.engine->stopMeasure(); break;
                    }
                } else if (random() % 50 == 0 && s.engine->evaluateRecording(recorded)) {
                    ++recordingsAccepted;
                }
            }
            // What the window reads while the lane runs.
            const auto live = s.engine->liveProfiles();
            const std::string base = s.engine->baseName();
            (void)live;
            (void)base;
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
        }
    };

    std::thread left(sideUnit, true), right(sideUnit, false), op(operatorActions);
    left.join();
    right.join();
    op.join();

    const auto all = results.settled();
    int live = 0, recordings = 0;
    std::set<std::string> bases;
    for (const auto& r : all) {
        EXPECT_EQ(r.status, MeasurementStatus::Measured) << r.passageBase;
        ASSERT_TRUE(r.passage);
        // Records intact: every scan line of both sides was read back.
        EXPECT_EQ(r.passage->leftProfiles.size(), 250u) << r.passageBase;
        EXPECT_EQ(r.passage->rightProfiles.size(), 250u) << r.passageBase;
        // 250 scans 40 mm apart: the vehicle spans 250 scans' travel.
        EXPECT_EQ(scanCompleteValues(r).length, 250 * 40) << r.passageBase;
        if (r.origin == PassageOrigin::Live) {
            ++live;
            bases.insert(r.passageBase);
        } else {
            ++recordings;
        }
    }
    EXPECT_EQ(live, kVehicles) << "one result per vehicle";
    EXPECT_EQ(bases.size(), static_cast<std::size_t>(kVehicles)) << "one passage per vehicle";
    EXPECT_EQ(recordings, recordingsAccepted.load());
    EXPECT_GT(refusedDuringPassage.load(), 0) << "the operator acted during passages";
    QDir::setCurrent(previous);
}

} // namespace
