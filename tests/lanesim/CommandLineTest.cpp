/*
 * Checks how the words of a command line become the settings of a simulated passage or of the
 * serving simulator. The parser returns a result that holds either a command line or an error
 * text, so the tests for valid input assert the former before reading it and print the latter if
 * it is missing. Full sets of options, defaults and refusals are covered in turn, the last two
 * mainly by tables of cases. The defaults are written down here as numbers in several places, so
 * changing one means changing its test.
 */
#include "tools/lanesim/CommandLine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace lanesim {
namespace {

// The words start with the command itself; there is no program name in front.
CommandLineResult parse(std::vector<std::string> args) {
    return parseCommandLine(args);
}

TEST(CommandLineTest, recordWithEveryOption_setsEveryValue) {
    // The seed is the largest 64-bit unsigned value, which a signed integer cannot hold and a
    // double would round. The offset of -300 shows that a word with a leading dash is taken as the
    // value when an option expects one.
    const auto result = parse({"record",    "--vehicle",      "H11",
                               "--speed",   "1250.5",         "--out",
                               "/tmp/x",    "--seed",         "18446744073709551615",
                               "--ini",     "a.ini",          "--catalogue",
                               "c.json",    "--noise",        "0",
                               "--dropout", "0.01",           "--lateral-offset",
                               "-300",      "--speed-jitter", "0.2"});
    ASSERT_TRUE(result.commandLine) << result.error;
    const CommandLine& cl = *result.commandLine;
    EXPECT_EQ(cl.command, CommandLine::Command::Record);
    EXPECT_EQ(cl.vehicle, "H11");
    EXPECT_EQ(cl.outDir, "/tmp/x");
    EXPECT_EQ(cl.iniPath, "a.ini");
    EXPECT_EQ(cl.cataloguePath, "c.json");
    // Exact comparison is right here: the literal and the parsed text both have to give the same
    // nearest double.
    EXPECT_EQ(cl.options.speed, 1250.5);
    EXPECT_EQ(cl.options.seed, 18446744073709551615ull);
    EXPECT_EQ(cl.options.noise.sigma, 0);
    EXPECT_EQ(cl.options.noise.dropoutProbability, 0.01);
    EXPECT_EQ(cl.options.lateralOffset, -300);
    EXPECT_EQ(cl.options.speedJitter, 0.2);
}

TEST(CommandLineTest, cameraDigest_servesTheCamerasAskingForDigest) {
    const auto plain = parse({"serve", "--cameras"});
    ASSERT_TRUE(plain.commandLine) << plain.error;
    EXPECT_TRUE(plain.commandLine->serve.cameras);
    EXPECT_FALSE(plain.commandLine->serve.cameraDigest);
    // The digest flag alone must also switch the cameras on, without --cameras beside it.
    const auto digest = parse({"serve", "--camera-digest"});
    ASSERT_TRUE(digest.commandLine) << digest.error;
    EXPECT_TRUE(digest.commandLine->serve.cameras);
    EXPECT_TRUE(digest.commandLine->serve.cameraDigest);
    // Vehicle and output are given, so nothing but the flag itself can cause the refusal.
    EXPECT_FALSE(parse({"record", "--vehicle", "K33", "--out", "d", "--camera-digest"}).commandLine);
}

TEST(CommandLineTest, recordWithoutOptions_keepsDefaults) {
    const auto result = parse({"record", "--vehicle", "K33", "--out", "d"});
    ASSERT_TRUE(result.commandLine) << result.error;
    // The speed is compared with the structure's own default and so follows it, whereas seed,
    // noise and dropout are pinned to numbers.
    const PassageOptions defaults;
    EXPECT_EQ(result.commandLine->options.speed, defaults.speed);
    EXPECT_EQ(result.commandLine->options.seed, 1u);
    EXPECT_EQ(result.commandLine->options.noise.sigma, 10);
    EXPECT_EQ(result.commandLine->options.noise.dropoutProbability, 0.002);
}

TEST(CommandLineTest, serveWithEveryOption_setsEveryValue) {
    // --serial takes no value, so the word after it must be read as the next option.
    const auto result =
        parse({"serve",     "--ini",    "s.ini",       "--vehicle", "B14",     "--speed",
               "1500",      "--after",  "2.5",         "--count",   "3",       "--control",
               "0",         "--serial", "--seed",      "9",         "--noise", "0",
               "--dropout", "0.01",     "--catalogue", "c.json", "--blind-beam", "right:300"});
    ASSERT_TRUE(result.commandLine) << result.error;
    const CommandLine& cl = *result.commandLine;
    EXPECT_EQ(cl.command, CommandLine::Command::Serve);
    EXPECT_EQ(cl.iniPath, "s.ini");
    EXPECT_EQ(cl.vehicle, "B14");
    EXPECT_EQ(cl.options.speed, 1500);
    EXPECT_EQ(cl.options.noise.blindRightStep, 300);
    // -1 marks a side without a blind beam; naming the right side must leave the left one alone.
    EXPECT_EQ(cl.options.noise.blindLeftStep, -1);
    EXPECT_EQ(cl.serve.after, 2.5);
    EXPECT_EQ(cl.serve.count, 3);
    // Port 0 is a value that was given, unlike the unset port expected when --control is missing.
    EXPECT_EQ(cl.serve.controlPort, 0);
    EXPECT_TRUE(cl.serve.serial);
    EXPECT_EQ(cl.options.seed, 9u);
    EXPECT_EQ(cl.options.noise.sigma, 0);
    EXPECT_EQ(cl.options.noise.dropoutProbability, 0.01);
    EXPECT_EQ(cl.cataloguePath, "c.json");
}

// --phase and --approach fix what a passage otherwise draws from its seed; phases given alone
// keep the approach of 1500 mm, and the clocks are exact.
TEST(CommandLineTest, phaseAndApproachFixTheTiming) {
    // A single phase goes to all three scanners; three of them are taken in the order left, right,
    // front. With --approach alone the phases are 0, not drawn.
    struct Case {
        std::vector<std::string> args;
        double left, right, front, approach;
    } cases[] = {
        {{"--phase", "0.25"}, 0.25, 0.25, 0.25, 1500},
        {{"--phase", "0,0.5,0.75", "--approach", "2100"}, 0, 0.5, 0.75, 2100},
        {{"--approach", "900"}, 0, 0, 0, 900},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"record", "--vehicle", "K33", "--out", "d"};
        // The options under test are added to a record command that is already complete, so a
        // refusal would be due to them.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = parse(args);
        ASSERT_TRUE(result.commandLine) << result.error;
        const auto& timing = result.commandLine->options.timing;
        ASSERT_TRUE(timing);
        EXPECT_EQ(timing->left.phase, c.left);
        EXPECT_EQ(timing->right.phase, c.right);
        EXPECT_EQ(timing->front.phase, c.front);
        EXPECT_EQ(timing->approach, c.approach);
        EXPECT_EQ(timing->left.rateError, 0);
    }
    // Timing has to remain unset without these options, since a filled-in default would fix every
    // passage to the same timing.
    EXPECT_FALSE(parse({"record", "--vehicle", "K33", "--out", "d"}).commandLine->options.timing);
}

struct ServeDefaults {
    const char* name;
    std::vector<std::string> args;
    int count;
};

class ServeDefaultsTest : public ::testing::TestWithParam<ServeDefaults> {};

// Shows what serve assumes when little is given. A vehicle without a count means 1, but an
// explicit 0 must survive and not be mistaken for a missing count.
TEST_P(ServeDefaultsTest, emptyLaneFirstAndOneVehiclePerGivenCode) {
    const auto result = parseCommandLine(GetParam().args);
    ASSERT_TRUE(result.commandLine) << result.error;
    const CommandLine& cl = *result.commandLine;
    EXPECT_EQ(cl.serve.count, GetParam().count);
    EXPECT_EQ(cl.serve.after, 12);
    // Unset, not port 0, which can be asked for explicitly.
    EXPECT_FALSE(cl.serve.controlPort);
    EXPECT_FALSE(cl.serve.serial);
    EXPECT_EQ(cl.options.speed, 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServeDefaultsTest,
    ::testing::Values(ServeDefaults{"noVehicle", {"serve"}, 0},
                      ServeDefaults{"vehicle", {"serve", "--vehicle", "K33"}, 1},
                      ServeDefaults{
                          "vehicleCountZero", {"serve", "--vehicle", "K33", "--count", "0"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadArgs {
    const char* name;
    std::vector<std::string> args;
    const char* message; // part of the error
};

// Names the case in GoogleTest's output; it must stay in the same namespace as the type to be
// found.
void PrintTo(const BadArgs& c, std::ostream* os) {
    *os << c.name;
}

class BadCommandLineTest : public ::testing::TestWithParam<BadArgs> {};

// A refusal means both that no command line is returned and that the error names the culprit, so a
// case that fails for some other reason does not pass.
TEST_P(BadCommandLineTest, refusedWithMessage) {
    const auto result = parseCommandLine(GetParam().args);
    EXPECT_FALSE(result.commandLine);
    EXPECT_NE(result.error.find(GetParam().message), std::string::npos) << result.error;
}

// Several record cases leave out --vehicle and --out and still expect the complaint about their
// own option, so values are checked before missing options are. Many cases sit right at a limit:
// port 65536 is one past the largest, and a phase or jitter of exactly 1 is already too much.
// "inf" and "-1" need checks of their own, because the standard library's conversions accept the
// first as a double and wrap the second into a huge unsigned number.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLineTest,
    ::testing::Values(
        BadArgs{"unknownCommand", {"replay"}, "unknown command \"replay\""},
        BadArgs{"missingVehicle", {"record", "--out", "d"}, "--vehicle"},
        BadArgs{"missingOut", {"record", "--vehicle", "K33"}, "--out"},
        BadArgs{"missingValue", {"record", "--vehicle"}, "--vehicle needs a value"},
        BadArgs{"unknownOption", {"record", "--colour", "red"}, "unknown option \"--colour\""},
        BadArgs{"recordOptionOnList", {"list", "--speed", "10"}, "unknown option \"--speed\""},
        BadArgs{"speedNotANumber", {"record", "--speed", "fast"}, "--speed"},
        BadArgs{"speedTrailingText", {"record", "--speed", "100mm"}, "\"100mm\""},
        BadArgs{"speedZero", {"record", "--speed", "0"}, "--speed"},
        BadArgs{"speedInfinite", {"record", "--speed", "inf"}, "--speed"},
        BadArgs{"negativeSeed", {"record", "--seed", "-1"}, "--seed"},
        BadArgs{"dropoutAboveOne", {"record", "--dropout", "1.5"}, "--dropout"},
        BadArgs{"negativeNoise", {"record", "--noise", "-2"}, "--noise"},
        BadArgs{"blindBeamNoSide", {"record", "--blind-beam", "300"}, "--blind-beam"},
        BadArgs{"blindBeamPastTheScan", {"serve", "--blind-beam", "left:529"}, "--blind-beam"},
        BadArgs{"jitterOne", {"record", "--speed-jitter", "1"}, "--speed-jitter"},
        BadArgs{"offsetTooFar", {"record", "--lateral-offset", "2500"}, "--lateral-offset"},
        BadArgs{"serveFlagOnRecord", {"record", "--serial"}, "unknown option \"--serial\""},
        BadArgs{"recordOptionOnServe", {"serve", "--out", "d"}, "unknown option \"--out\""},
        BadArgs{"countWithoutVehicle", {"serve", "--count", "2"}, "--vehicle CODE"},
        BadArgs{"speedWithoutVehicle", {"serve", "--speed", "900"}, "--vehicle CODE"},
        BadArgs{"controlPortTooLarge", {"serve", "--control", "65536"}, "--control"},
        BadArgs{"controlPortNegative", {"serve", "--control", "-1"}, "--control"},
        BadArgs{"negativeAfter", {"serve", "--after", "-1"}, "--after"},
        BadArgs{"countNotWhole", {"serve", "--vehicle", "K33", "--count", "1.5"}, "--count"},
        BadArgs{"controlWithoutPort", {"serve", "--control"}, "--control needs a value"},
        BadArgs{"phaseOfAWholeScan", {"record", "--vehicle", "K33", "--out", "d", "--phase", "1"}, "--phase"},
        BadArgs{"twoPhases", {"record", "--vehicle", "K33", "--out", "d", "--phase", "0.1,0.2"}, "--phase"},
        BadArgs{"negativeApproach", {"serve", "--approach", "-5"}, "--approach"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lanesim
