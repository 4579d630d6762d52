// CoLa A framing, the station's command telegrams and the "LMDscandata" parser, on bytes alone.

#include "FakeConnection.h"

#include "devices/sick/CoLaProtocol.h"
#include "devices/sick/CoLaTelegrams.h"
#include "devices/sick/ScanData.h"
#include "devices/sick/SickRecord.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace devices::sick;

std::string stx(const std::string& text) { return std::string(1, '\x02') + text + '\x03'; }

// A scan telegram with the given encoders and channels ("NAME SCALE n v1 v2 ..." each), the
// rest of the header as a scanner fills it.
std::string scanTelegram(const std::string& encoders, const std::vector<std::string>& channels) {
    std::string t = "sSN LMDscandata 1 1 107375C 0 0 E784 E789 3D611E4A 3D612D1F 0 0 1 0 0 5DC 36 " + encoders + " " +
                    std::to_string(channels.size());
    for (const std::string& c : channels) {
        std::istringstream in(c);
        std::string name, scale, count;
        in >> name >> scale >> count;
        std::string rest;
        std::getline(in, rest);
        t += " " + name + " " + scale + " 00000000 DBBA0 683 " + count + rest;
    }
    return stx(t + " 0 0 0 0 0 0");
}

TEST(CoLaFraming, cutsEveryTelegramOfAStreamWhereverItIsSplit) {
    const std::string stream = "noise" + stx("sEA LMDscandata 1") + "\n" + stx("sSN LMDscandata 1") + "\n";
    for (std::size_t split = 0; split <= stream.size(); ++split) {
        std::string pending;
        auto first = cola::cutTelegrams(pending, std::string_view(stream).substr(0, split));
        auto second = cola::cutTelegrams(pending, std::string_view(stream).substr(split));
        std::vector<std::string> all = first.telegrams;
        all.insert(all.end(), second.telegrams.begin(), second.telegrams.end());
        ASSERT_EQ(all.size(), 2u) << "split at " << split;
        EXPECT_EQ(all[0], stx("sEA LMDscandata 1"));
        EXPECT_EQ(all[1], stx("sSN LMDscandata 1"));
        EXPECT_EQ(first.droppedBytes + second.droppedBytes, 7u) << "\"noise\" and two line feeds";
        EXPECT_EQ(pending, "");
    }
}

TEST(CoLaFraming, aTelegramThatNeverEndsIsDroppedAtTheBound) {
    std::string pending;
    cola::cutTelegrams(pending, "\x02sSN LMDscandata", 64);
    const auto cut = cola::cutTelegrams(pending, std::string(100, 'A'), 64);
    EXPECT_TRUE(cut.telegrams.empty());
    EXPECT_TRUE(pending.empty());
    // The stream recovers at the next telegram.
    EXPECT_EQ(cola::cutTelegrams(pending, stx("sRA X"), 64).telegrams.size(), 1u);
}

TEST(CoLaCommands, startSequenceBytesAreExactAndThePasswordNeverReachesTheLog) {
    std::string bytes;
    for (const std::string& c : cola::startSequence("9C1B03DE"))
        bytes += cola::frame(c);
    EXPECT_EQ(bytes, "\x02sMN SetAccessMode 03 9C1B03DE\x03\n"
                     "\x02sWN LMPoutputRange 1 683 DBBA0 1C3A90\x03\n"
                     "\x02sMN mEEwriteall\x03\n"
                     "\x02sMN Run\x03\n"
                     "\x02sEN LMDscandata 1\x03\n");
    EXPECT_EQ(cola::frame(cola::kUnsubscribeCommand), "\x02sEN LMDscandata 0\x03\n");
    EXPECT_EQ(cola::loggable("sMN SetAccessMode 03 9C1B03DE"), "sMN SetAccessMode 03 ********");
    EXPECT_EQ(cola::loggable("sMN Run"), "sMN Run");
}

// The link's start and stop send exactly those telegrams; a line that takes a telegram only in
// part fails the start, as the ROD4's does.
TEST(CoLaProtocol, startAndStopWriteTheTelegramsAndATornOneFailsTheStart) {
    std::string expected;
    for (const std::string& c : cola::startSequence("00112233"))
        expected += cola::frame(c);
    const std::atomic<bool> running{true};
    fixture::FakeConnection line;
    line.open();
    CoLaProtocol protocol("00112233");
    protocol.attach(&line);
    ASSERT_TRUE(protocol.start(running));
    EXPECT_TRUE(protocol.stop());
    EXPECT_EQ(line.written(), expected + "\x02sEN LMDscandata 0\x03\n");

    fixture::FakeConnection torn;
    torn.open();
    torn.limitWrites(10);
    protocol.attach(&torn);
    EXPECT_FALSE(protocol.start(running));
    EXPECT_EQ(torn.written().size(), 10u) << "nothing after the torn telegram";
    protocol.attach(nullptr);
    EXPECT_FALSE(protocol.start(running)) << "no connection";
}

TEST(CoLaHex, upperCaseDigitsCountAndEverythingElseIsSkipped) {
    struct Case {
        const char* token;
        std::uint32_t value;
    };
    for (const Case& c : {Case{"1A", 26}, Case{"1a", 1}, Case{"FFF92230", 0xFFF92230u}, Case{"-5", 5},
                          Case{"\x02sSN", 0}, Case{"", 0}, Case{"1C3A90\x03", 0x1C3A90}})
        EXPECT_EQ(hexField(c.token), c.value) << c.token;
}

TEST(ScanDataParser, readsEncodersAndChannelsAndAppliesTheScaleFactor) {
    const std::string t = scanTelegram("1 3E8 1", {"DIST1 40000000 3 10 20 7FFF", "XYZ1 3F800000 2 1 2",
                                                   "RSSI1 3F800000 3 AA BB CC"});
    // One encoder: the channel count is token 21, the first channel's name token 22.
    const auto tokens = splitTokens(t);
    ASSERT_EQ(tokens[21], "3");
    ASSERT_EQ(tokens[22], "DIST1");

    const ScanDataResult r = parseScanData(t);
    ASSERT_TRUE(r.scan) << r.error;
    EXPECT_EQ(r.scan->scanCounter, 0xE789u);
    EXPECT_EQ(r.scan->scanFrequency, 1500u);
    ASSERT_EQ(r.scan->encoders.size(), 1u);
    EXPECT_EQ(r.scan->encoders[0].position, 1000u);
    const SickChannel* dist = r.scan->channel("DIST1");
    ASSERT_NE(dist, nullptr);
    // Doubled; a doubled value beyond 16 bits reads as the farthest one, not wrapped round.
    EXPECT_EQ(dist->values, (std::vector<std::uint16_t>{32, 64, 65534}));
    EXPECT_EQ(dist->startAngle, 900000);
    EXPECT_EQ(dist->angularStep, 1667u);
    const SickChannel* rssi = r.scan->channel("RSSI1");
    ASSERT_NE(rssi, nullptr);
    EXPECT_EQ(rssi->values, (std::vector<std::uint16_t>{0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(r.scan->channel("DIST2"), nullptr);

    // The record keeps the kept channels in their order, values little-endian, then the trailer.
    EXPECT_EQ(sickRecordBytes(*r.scan), std::string("\x20\x00\x40\x00\xFE\xFF\xAA\x00\xBB\x00\xCC\x00\x00\x43\x54\x55", 16));
}

TEST(ScanDataParser, refusesTelegramsThatAnnounceMoreThanTheyHold) {
    struct Case {
        const char* what;
        std::string telegram;
    };
    const std::string whole = scanTelegram("0", {"DIST1 3F800000 4 1 2 3 4"});
    const std::vector<Case> cases{
        {"DIST1 announces 5 values, holds 4 (and the trailer)",
         stx("sSN LMDscandata 1 1 1 0 0 1 1 1 1 0 0 0 0 0 5DC 36 0 1 DIST1 3F800000 00000000 0 683 B 1 2 3 4")},
        {"more encoders than tokens", stx("sSN LMDscandata 1 1 1 0 0 1 1 1 1 0 0 0 0 0 5DC 36 FFFF 1 2")},
        {"a channel header cut short", stx("sSN LMDscandata 1 1 1 0 0 1 1 1 1 0 0 0 0 0 5DC 36 0 2 DIST1 3F800000 0 0 683 1 7 RSSI1")},
        {"a header without the encoder count", stx("sSN LMDscandata 1 1 1 0 0 1 1")},
        {"another command", stx("sSN LMDscandatacfg 1 2 3 4 5 6")},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(parseScanData(c.telegram).scan) << c.what;
    // Cut anywhere, the whole telegram never yields a channel longer than what is left of it.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        const ScanDataResult r = parseScanData(std::string_view(whole).substr(0, cut));
        const SickChannel* d = r.scan ? r.scan->channel("DIST1") : nullptr;
        if (d) {
            EXPECT_LE(d->values.size(), 4u) << "cut at " << cut;
        }
    }
}

TEST(ScanDataParser, telegramKindsFollowTheirFirstTwoTokens) {
    EXPECT_EQ(telegramKind(stx("sSN LMDscandata 1")), TelegramKind::ScanData);
    EXPECT_EQ(telegramKind(stx("sRA LMDscandata 1")), TelegramKind::ScanData);
    EXPECT_EQ(telegramKind(stx("sRA LMPscancfg 9C4 1 683 DBBA0 1C3A90")), TelegramKind::ScanConfiguration);
    EXPECT_EQ(telegramKind(stx("sSN LMPscancfg 1")), TelegramKind::Other);
    EXPECT_EQ(telegramKind(stx("sEA LMDscandata 1")), TelegramKind::Other);
    EXPECT_EQ(telegramKind(stx("sAN SetAccessMode 1")), TelegramKind::Other);
    const auto cfg = parseScanConfiguration(stx("sRA LMPscancfg 9C4 1 683 DBBA0 1C3A90"));
    ASSERT_TRUE(cfg);
    EXPECT_EQ(cfg->frequency, 2500u);
    EXPECT_EQ(cfg->resolution, 1667u);
    EXPECT_EQ(cfg->startAngle, 900000);
    EXPECT_EQ(cfg->stopAngle, 1850000);
}

// A scan telegram of a SICK TiM55x recorded by a third party: the hardware mock of
// mkilchhofer/robocup-positioning (lidar-hardware-mock/src/main/java/info/kilchhofer/bfh/lidar/
// hardware/mock/HardwareMock.java, string contAnswer2), stored as it is in
// tests/data/sick/tim55x-scan-sSN.txt. The TiM55x scans 270 degrees at 1 degree, 15 Hz: the
// telegram says so (5DC = 1500 * 1/100 Hz, start FFF92230 = -45 degrees, step 2710 = 1 degree,
// 10F = 271 values), and it carries its RSSI1 as an 8-bit channel, which is not a 16-bit one.
TEST(ScanDataParser, readsAThirdPartyTiM55xScan) {
    std::ifstream in(std::string(PROFILON_TEST_DATA) + "/sick/tim55x-scan-sSN.txt");
    std::string text;
    std::getline(in, text);
    ASSERT_FALSE(text.empty());
    const ScanDataResult r = parseScanData(stx(text));
    ASSERT_TRUE(r.scan) << r.error;
    EXPECT_EQ(r.scan->telegramCounter, 0xE784u);
    EXPECT_EQ(r.scan->scanCounter, 0xE789u);
    EXPECT_EQ(r.scan->scanFrequency, 1500u);
    EXPECT_TRUE(r.scan->encoders.empty());
    ASSERT_EQ(r.scan->channels.size(), 1u);
    const SickChannel* dist = r.scan->channel("DIST1");
    ASSERT_NE(dist, nullptr);
    EXPECT_EQ(dist->multiplier, 1);
    EXPECT_EQ(dist->startAngle, -450000);
    EXPECT_EQ(dist->angularStep, 10000u);
    ASSERT_EQ(dist->values.size(), 271u);
    EXPECT_EQ(dist->values.front(), 0x1B8);
    EXPECT_EQ(dist->values[25], 2); // a beam the TiM reports as an error code
    EXPECT_EQ(dist->values.back(), 0x535);
    EXPECT_EQ(r.scan->channel("RSSI1"), nullptr);
}

} // namespace
