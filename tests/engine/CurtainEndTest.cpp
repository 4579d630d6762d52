// The light curtain at the end of a live passage: once the vehicle has left, its reading stops
// and it gets its end-of-transmission bytes before the evaluation begins; a recorded passage
// (offline test) and a passage without the curtain send none.

#include "engine/Profilon.h"

#include "FakeUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace {

using fixture::Results;

// Notes what the engine asks of the curtain, and of the engine's reports the passage's end.
class Journal {
public:
    void note(std::string what) {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(what));
    }
    std::vector<std::string> entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
};

class FakeCurtain : public engine::LightCurtain {
public:
    explicit FakeCurtain(Journal& journal) : journal_(journal) {}
    engine::LightCurtainStart start(engine::PositionSource*) override {
        journal_.note("start");
        return engine::LightCurtainStart::Ok;
    }
    void startReading() override { journal_.note("startReading"); }
    void stop() override { journal_.note("stop"); }
    void closePort() override { journal_.note("closePort"); }
    void openRecord(const std::string&) override { journal_.note("openRecord"); }
    void closeRecord() override { journal_.note("closeRecord"); }
    void sendEndOfTransmission() override { journal_.note("endOfTransmission"); }

private:
    Journal& journal_;
};

std::vector<std::string> from(const std::vector<std::string>& entries, const std::string& first) {
    const auto at = std::find(entries.begin(), entries.end(), first);
    return {at, entries.end()};
}

TEST(CurtainEnd, livePassageEndsTheCurtainAfterItStoppedAndBeforeTheEvaluation) {
    struct Case {
        const char* name;
        bool curtainEnabled;
        bool recorded; // the offline test's recorded passage instead of a live one
        std::vector<std::string> afterOpen; // from the passage's start (noted by the test where
                                            // the curtain takes no record)
    } cases[] = {
        {"live, with the curtain",
         true,
         false,
         {"openRecord", "stop", "endOfTransmission", "VehicleOut"}},
        {"live, curtain not enabled", false, false, {"openRecord", "VehicleOut"}},
        {"recorded passage", true, true, {"openRecord", "VehicleOut"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal;
        FakeCurtain curtain(journal);
        fixture::Station s = fixture::makeStation();
        s.engine->setLightCurtain(&curtain);
        s.engine->setLightCurtainEnabled(c.curtainEnabled);
        QObject::connect(
            s.engine.get(), &engine::Profilon::VehicleOut, s.engine.get(),
            [&journal] { journal.note("VehicleOut"); }, Qt::DirectConnection);
        Results results(*s.engine);
        if (c.recorded) {
            ASSERT_TRUE(s.engine->initialise());
            journal.note("openRecord"); // where the passage starts, for the comparison
            ASSERT_TRUE(s.engine->evaluateRecording("Datas/0/R20261213_093005$"));
        } else {
            ASSERT_TRUE(s.arm());
            if (!c.curtainEnabled)
                journal.note("openRecord");
            s.passVehicle();
        }
        ASSERT_EQ(results.settled().size(), 1u);
        EXPECT_EQ(from(journal.entries(), "openRecord"), c.afterOpen);
    }
}

} // namespace
