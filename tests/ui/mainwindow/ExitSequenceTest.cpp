#include "ui/mainwindow/ExitSequence.h"

#include "engine/Profilon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

struct RepeatCase {
    const char* label;
    bool remote;
    std::vector<bool> answers; // one per question asked, in order
    std::vector<bool> results; // of the button, then of the window's close event
    const char* steps;
};

// Quitting closes the window, whose close event runs the exit again: after a confirmed exit that
// close passes at once, so the operator is asked once and the board says goodbye once. After a
// refusal the next close asks again.
TEST(ExitSequenceRepeat, buttonThenClose_runsTheExitOnce) {
    const RepeatCase cases[] = {
        {"local, yes", false, {true}, {true, true}, "ask;farewell;pause;quit;"},
        {"local, no then yes", false, {false, true}, {false, true}, "ask;ask;farewell;pause;quit;"},
        {"remote", true, {}, {true, true}, "farewell;pause;quit;"},
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Profilon engine(engine::StationConfig::load("absent.ini"));
        std::string steps;
        std::size_t asked = 0;
        ExitSequence exit(engine, [&] { return c.remote; },
                          {[&] {
                               steps += "ask;";
                               return asked < c.answers.size() && c.answers[asked++];
                           },
                           [&](int) { steps += "pause;"; }, [&] { steps += "quit;"; },
                           [&] { steps += "farewell;"; }});
        EXPECT_EQ(exit.run(ExitTrigger::Button), c.results[0]);
        EXPECT_EQ(exit.run(ExitTrigger::CloseEvent), c.results[1]);
        EXPECT_EQ(steps, c.steps);
    }
}

// A close while the question is open waits for that question rather than asking a second one.
TEST(ExitSequenceRepeat, closeWhileAsking_isRefusedWithoutAQuestion) {
    engine::Profilon engine(engine::StationConfig::load("absent.ini"));
    int questions = 0;
    bool nestedResult = true;
    ExitSequence* self = nullptr;
    ExitSequence exit(engine, [] { return false; },
                      {[&] {
                           ++questions;
                           nestedResult = self->run(ExitTrigger::CloseEvent);
                           return false;
                       },
                       [](int) {}, [] {}});
    self = &exit;
    EXPECT_FALSE(exit.run(ExitTrigger::Button));
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(nestedResult);
}

} // namespace
