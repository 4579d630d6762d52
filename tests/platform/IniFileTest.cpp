/*
 * Pins down how IniFile reads and changes ini files, and how leadingInt turns text into a number.
 * Tests share a fixture with a temporary directory of their own; one that needs a file writes it
 * before building the IniFile on the same path. The written texts use CRLF line ends, as Windows
 * does.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

using platform::IniFile;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string path() const { return dir.filePath("RAZ4odevIzaruv.ini").toStdString(); }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // anything reads it. Binary mode keeps "\r\n" as given.
    void write(const std::string& text) { std::ofstream(path(), std::ios::binary) << text; }
};

TEST_F(IniFileTest, readInt_followsTheWindowsIniSemantics) {
    write("[Calibration]\r\nHeightLeft=4100\r\nOffsetLeft = -1900 \r\nLeftStart=abc\r\n"
          "LeftEnd=480mm\r\n[Other]\r\nFrontX=1\r\n");
    IniFile ini(path());
    struct Case {
        const char* section;
        const char* key;
        int expected;
    } cases[] = {
        {"Calibration", "HeightLeft", 4100}, // plain value
        {"calibration", "heightleft", 4100}, // names match without case
        {"Calibration", "OffsetLeft", -1900}, // blanks around the value and a sign
        {"Calibration", "LeftStart", 0},      // non-numeric value reads as 0
        {"Calibration", "LeftEnd", 480},      // leading number of the value
        {"Calibration", "FrontX", 77},        // key of another section: default
        {"Missing", "HeightLeft", 77},        // missing section: default
    };
    // The default 77 occurs nowhere in the file, so a result of 77 can only mean that the key was
    // not found, whereas "abc" is found and reads as 0.
    for (const auto& c : cases)
        EXPECT_EQ(ini.readInt(c.section, c.key, 77), c.expected) << c.section << "/" << c.key;
}

TEST_F(IniFileTest, missingFile_givesDefaults) {
    IniFile ini(path());
    EXPECT_EQ(ini.readInt("Calibration", "HeightLeft", 3200), 3200);
    EXPECT_EQ(ini.readString("TCP", "IPLeft", "192.168.60.3"), "192.168.60.3");
}

TEST_F(IniFileTest, writeString_replacesOrAddsAndKeepsOtherLines) {
    write("[TCP]\r\nIPLeft=10.0.0.1\r\n\r\n[Calibration]\r\nHeightLeft=3200\r\n");
    IniFile ini(path());
    // Three cases in turn: a key that exists in other letter case, a new key in an existing
    // section, and a new section.
    ASSERT_TRUE(ini.writeString("calibration", "HEIGHTLEFT", "4000"));
    ASSERT_TRUE(ini.writeString("TCP", "Port", "9008"));
    ASSERT_TRUE(ini.writeString("LED", "LimitVelocity", "1389"));
    EXPECT_EQ(ini.readInt("Calibration", "HeightLeft", 0), 4000);
    EXPECT_EQ(ini.readString("TCP", "IPLeft", ""), "10.0.0.1");
    EXPECT_EQ(ini.readInt("TCP", "Port", 0), 9008);
    EXPECT_EQ(ini.readInt("LED", "LimitVelocity", 0), 1389);
}

TEST(LeadingInt, saturatesInsteadOfOverflowing) {
    EXPECT_EQ(platform::leadingInt("99999999999999"), INT_MAX);
    EXPECT_EQ(platform::leadingInt("-99999999999999"), INT_MIN);
    EXPECT_EQ(platform::leadingInt("+12"), 12);
    EXPECT_EQ(platform::leadingInt("-"), 0);
}

} // namespace
