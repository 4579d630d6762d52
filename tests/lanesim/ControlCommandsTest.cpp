// The control channel's lines and their JSON answers, without a socket.

#include "tools/lanesim/ControlCommands.h"
#include "tests/lanesim/LaneFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lanesim {
namespace {

// One row of the table: `line` goes to the handler unchanged, stray blanks and carriage returns
// included. Each row runs against a fresh queue, so `queued` is 1 for an accepted vehicle and 0
// for a refused line. `error` is compared only when `ok` is false; accepted rows leave it empty.
struct ControlCase {
    const char* name;
    std::string line;
    bool ok;
    int queued;        // vehicles in the queue afterwards
    const char* error; // part of the error text when refused
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ControlCase. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const ControlCase& c, std::ostream* os) {
    *os << c.name;
}

class ControlCommandsTest : public ::testing::TestWithParam<ControlCase> {};

// The queue is checked on the traffic object itself as well as in the answer, so a refusal that
// still queued its vehicle, or an answer with a wrong count, fails. No row sends "quit", hence the
// flag must stay false for all of them.
TEST_P(ControlCommandsTest, answersOneJsonObject) {
    LaneTraffic traffic(21000);
    ControlCommands commands(testing::shippedCatalogue(), traffic, [] {
        return QJsonObject{{"event", "status"}};
    });
    const ControlReply reply = commands.handle(GetParam().line);
    EXPECT_EQ(reply.answer["ok"].toBool(), GetParam().ok)
        << reply.answer["error"].toString().toStdString();
    EXPECT_EQ(traffic.queued(), GetParam().queued);
    EXPECT_FALSE(reply.quit);
    if (GetParam().ok) {
        EXPECT_EQ(reply.answer["queued"].toInt(), GetParam().queued);
    } else {
        const std::string error = reply.answer["error"].toString().toStdString();
        EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores. The rows with a bad speed differ in what they expect: text that is not wholly a
// number, such as "1000mm", has to be quoted back, while 0, -5 or 30001 need only an error that
// mentions the speed.
INSTANTIATE_TEST_SUITE_P(
    Lines, ControlCommandsTest,
    ::testing::Values(
        ControlCase{"queueVehicle", "vehicle K33 1000", true, 1, ""},
        ControlCase{"carriageReturn", "vehicle K33 1000\r", true, 1, ""},
        ControlCase{"extraBlanks", "  vehicle\tH11   250.5 ", true, 1, ""},
        ControlCase{"unknownVehicle", "vehicle NOPE 1000", false, 0, "unknown vehicle \"NOPE\""},
        ControlCase{"zeroSpeed", "vehicle K33 0", false, 0, "speed"},
        ControlCase{"negativeSpeed", "vehicle K33 -5", false, 0, "speed"},
        ControlCase{"speedTooHigh", "vehicle K33 30001", false, 0, "speed"},
        ControlCase{"speedNotANumber", "vehicle K33 fast", false, 0, "\"fast\""},
        ControlCase{"speedWithUnit", "vehicle K33 1000mm", false, 0, "\"1000mm\""},
        ControlCase{"speedInfinite", "vehicle K33 inf", false, 0, "speed"},
        ControlCase{"missingSpeed", "vehicle K33", false, 0, "usage: vehicle CODE SPEED"},
        ControlCase{"extraWord", "vehicle K33 1000 now", false, 0, "usage"},
        ControlCase{"emptyLine", "", false, 0, "empty command"},
        ControlCase{"blankLine", "   ", false, 0, "empty command"},
        ControlCase{"unknownCommand", "dance", false, 0, "unknown command \"dance\""},
        ControlCase{"statusWithArgument", "status now", false, 0, "unknown command"},
        ControlCase{"upperCase", "STATUS", false, 0, "unknown command"}),
    [](const auto& info) { return std::string(info.param.name); });

// The optional fourth argument gives the handler a lane to check vehicle heights against; the
// other tests leave it out. The final count of 1 shows that the refused H12 took no place in the
// queue and did not block the K33 after it.
TEST(ControlCommandsLifeTest, vehicleTallerThanTheSideScanners_isRefused) {
    LaneTraffic traffic(21000);
    LaneConfig low = testing::shippedLane();
    // `low` is a copy, so the shipped lane keeps its heights. Both sides are lowered together, and
    // the refusal expected below names the left one.
    low.calibration.left.height = low.calibration.right.height = 3500;
    ControlCommands commands(testing::shippedCatalogue(), traffic, [] { return QJsonObject{}; }, &low);
    const ControlReply tall = commands.handle("vehicle H12 1000");
    EXPECT_FALSE(tall.answer["ok"].toBool());
    EXPECT_TRUE(tall.answer["error"].toString().contains("does not fit under the left scanner"))
        << tall.answer["error"].toString().toStdString();
    EXPECT_TRUE(commands.handle("vehicle K33 1000").answer["ok"].toBool()) << "a car fits";
    EXPECT_EQ(traffic.queued(), 1);
}

TEST(ControlCommandsLifeTest, status_answersWhatTheSourceReports) {
    LaneTraffic traffic(21000);
    int asked = 0;
    // The source reads the queue when it is called, so the two vehicles queued after this line
    // show up in the answer. `asked` ends at 1 because the vehicle commands must not consult the
    // source, only "status".
    ControlCommands commands(testing::shippedCatalogue(), traffic, [&] {
        ++asked;
        return QJsonObject{{"event", "status"}, {"queued", traffic.queued()}};
    });
    commands.handle("vehicle K33 1000");
    commands.handle("vehicle B14 800");
    const ControlReply reply = commands.handle("status");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(reply.answer["event"].toString(), "status");
    EXPECT_EQ(reply.answer["queued"].toInt(), 2);
    EXPECT_FALSE(reply.quit);
}

// The handler stops nothing itself: it returns a normal ok answer together with the flag, and
// acting on the flag is left to the caller. The carriage return must not keep the word from being
// recognised.
TEST(ControlCommandsLifeTest, quit_isAnsweredAndAsksToStop) {
    LaneTraffic traffic(21000);
    ControlCommands commands(testing::shippedCatalogue(), traffic, [] { return QJsonObject{}; });
    const ControlReply reply = commands.handle("quit\r");
    EXPECT_TRUE(reply.quit);
    EXPECT_TRUE(reply.answer["ok"].toBool());
}

TEST(ControlCommandsLifeTest, queuedVehicles_driveInOrderAtTheirSpeeds) {
    LaneTraffic traffic(21000, TrafficRules{0, {1500, 0}, 3000, 2, {}});
    ControlCommands commands(testing::shippedCatalogue(), traffic, [] { return QJsonObject{}; });
    commands.handle("vehicle K33 20000");
    commands.handle("vehicle H11 15000");
    // Collects the events of all 251 steps, from 0 s to 10 s in steps of 0.04 s. Two vehicles give
    // two events each, so index 0 is the first event of the K33, index 2 the first of the H11 and
    // index 3 the last departure.
    std::vector<TrafficEvent> events;
    // Scan by scan for 10 s: both vehicles are through by then at these speeds.
    for (int scan = 0; scan <= 250; ++scan)
        traffic.advanceTo(scan / 25.0, events);
    // Must be an ASSERT: with fewer events the indexing below would read past the end of the
    // vector.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].code, "K33");
    EXPECT_EQ(events[0].speed, 20000);
    EXPECT_EQ(events[2].code, "H11");
    EXPECT_EQ(events[2].speed, 15000);
    EXPECT_EQ(events[3].kind, TrafficEvent::Kind::Left);
}

// "link SCANNER FAULT" hands scanner and fault to the lane's link control and answers with its
// verdict; a malformed line never reaches it.
TEST(ControlCommandsLifeTest, link_reachesTheLinkControlOrIsRefused) {
    LaneTraffic traffic(21000);
    ControlCommands commands(testing::shippedCatalogue(), traffic, [] { return QJsonObject{}; });
    // Sent before any link control is set, so the well-formed command is refused, and it leaves no
    // entry in `asked`.
    EXPECT_NE(commands.handle("link left down").answer["error"].toString().indexOf("no scanner links"), -1)
        << "a lane without link control";

    std::vector<std::pair<std::string, std::string>> asked;
    // An empty return value accepts the command; any other text is the refusal and comes back in
    // the answer's error. The words arrive as views, so they are stored as strings of their own to
    // be compared after the calls.
    commands.setLinkControl([&](std::string_view scanner, std::string_view fault) -> std::string {
        asked.emplace_back(scanner, fault);
        return scanner == "middle" ? "no ROD4 scanner \"middle\"" : "";
    });
    struct Case {
        std::string line;
        bool ok;
        const char* said; // the fault answered, or part of the error
    };
    const std::vector<Case> cases{
        {"link left down", true, "down"},
        {"link front garbage\r", true, "garbage"},
        {"link middle up", false, "no ROD4 scanner \"middle\""},
        {"link left", false, "usage: link"},
        {"link left down now", false, "usage: link"},
    };
    for (const Case& c : cases) {
        const QJsonObject answer = commands.handle(c.line).answer;
        EXPECT_EQ(answer["ok"].toBool(), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(answer["link"].toString().toStdString(), c.said) << c.line;
        } else {
            EXPECT_NE(answer["error"].toString().toStdString().find(c.said), std::string::npos) << c.line;
        }
    }
    // Three of the five lines get here. "middle" is among them because the callback, not the
    // parser, turns it down, whereas the lines with a missing or an extra word are stopped before
    // it. "garbage" is recorded without its carriage return.
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{
                         {"left", "down"}, {"front", "garbage"}, {"middle", "up"}}));
}

// "line INSTRUMENT FAULT" likewise reaches the lane's instruments, or is refused.
TEST(ControlCommandsLifeTest, line_reachesTheInstrumentsOrIsRefused) {
    LaneTraffic traffic(21000);
    ControlCommands commands(testing::shippedCatalogue(), traffic, [] { return QJsonObject{}; });
    EXPECT_NE(commands.handle("line weighing down").answer["error"].toString().indexOf("no serial instruments"), -1);
    std::vector<std::pair<std::string, std::string>> asked;
    // Here the callback judges the fault word and ignores the instrument's name, so "sideways" has
    // to be passed on to it rather than be refused by the parser.
    commands.setLineControl([&](std::string_view instrument, std::string_view fault) -> std::string {
        asked.emplace_back(instrument, fault);
        return fault == "down" || fault == "up" ? "" : "the line fault is down or up";
    });
    const QJsonObject down = commands.handle("line weighing down").answer;
    EXPECT_TRUE(down["ok"].toBool());
    EXPECT_EQ(down["instrument"].toString(), QStringLiteral("weighing"));
    EXPECT_EQ(down["line"].toString(), QStringLiteral("down"));
    EXPECT_FALSE(commands.handle("line weighing sideways").answer["ok"].toBool());
    EXPECT_NE(commands.handle("line weighing").answer["error"].toString().indexOf("usage: line"), -1);
    // "sideways" is recorded although it was refused. The line without a fault is not, nor is the
    // first command, which came before the callback was set.
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{{"weighing", "down"}, {"weighing", "sideways"}}));
}

} // namespace
} // namespace lanesim
