#include "ui/mainwindow/ExitSequence.h"

#include "engine/Profilon.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ui::mainwindow::ExitSequence;
using ui::mainwindow::ExitTrigger;

struct ExitCase {
    const char* label;
    bool remote;
    ExitTrigger trigger;
    bool answerYes;
    bool expectAsked;
    bool expectProceeds;
};

void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.label;
}

class ExitSequenceTest : public ::testing::TestWithParam<ExitCase> {};

// Local control asks first and stops on No; remote control never asks. A proceeding exit
// pauses the fixed time and then quits, in that order.
TEST_P(ExitSequenceTest, run_asksPausesAndQuitsAsTheModeSays) {
    const ExitCase& c = GetParam();
    engine::Profilon engine(engine::StationConfig::load("absent.ini"));
    std::string steps;
    int pausedMs = 0;
    ExitSequence exit(engine, [&] { return c.remote; },
                      {[&] {
                           steps += "ask;";
                           return c.answerYes;
                       },
                       [&](int ms) {
                           steps += "pause;";
                           pausedMs = ms;
                       },
                       [&] { steps += "quit;"; }});

    EXPECT_EQ(exit.run(c.trigger), c.expectProceeds);
    std::string expected = c.expectAsked ? "ask;" : "";
    if (c.expectProceeds)
        expected += "pause;quit;";
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(pausedMs, c.expectProceeds ? ui::mainwindow::kExitPauseMs : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ExitSequenceTest,
    ::testing::Values(ExitCase{"local button yes", false, ExitTrigger::Button, true, true, true},
                      ExitCase{"local button no", false, ExitTrigger::Button, false, true, false},
                      ExitCase{"local close no", false, ExitTrigger::CloseEvent, false, true,
                               false},
                      ExitCase{"local close yes", false, ExitTrigger::CloseEvent, true, true, true},
                      ExitCase{"remote button", true, ExitTrigger::Button, false, false, true},
                      ExitCase{"remote close", true, ExitTrigger::CloseEvent, false, false, true}),
    [](const ::testing::TestParamInfo<ExitCase>& info) {
        return "case" + std::to_string(info.index);
    });

} // namespace
