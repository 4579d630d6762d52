/*
 * Writes small ini files into a temporary directory and reads them back through IniSettings, as
 * numbers, reals, texts and serial device paths. The cases separate a key that is absent, which
 * falls back to a default, from one that is present but unreadable, which does not.
 */
#include "settings/IniSettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

using settings::IniSettings;
using settings::Reader;
using settings::SettingId;

class IniSettingsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string path() const { return dir.filePath("RAZ4odevIzaruv.ini").toStdString(); }
    // The stream is a temporary, closed at the end of the statement, so the text is on file before
    // a reader opens it. Each call replaces the previous content, and binary mode keeps the \r\n
    // as written.
    void write(const std::string& text) { std::ofstream(path(), std::ios::binary) << text; }
};

// As the engine and the devices have always read the file: without regard to case, the leading
// number of a value, a missing key its declared default.
TEST_F(IniSettingsTest, numbersFollowTheStationsIniRules) {
    // "abc" has no leading number and gives 0, "480mm" gives 480, and the quotes around 9010 are
    // dropped. LeftRotate, FrontX and CurtainRayBytes are not in the text, so their expected
    // values are defaults.
    write("[calibration]\r\nheightleft=4100\r\nOffsetLeft = -1900 \r\nLeftStart=abc\r\n"
          "LeftEnd=480mm\r\n[TCP]\r\nPort=\"9010\"\r\n");
    const IniSettings ini(path());
    struct Case {
        SettingId id;
        int expected;
    } cases[] = {
        {SettingId::HeightLeft, 4100}, {SettingId::OffsetLeft, -1900},   {SettingId::LeftStart, 0},
        {SettingId::LeftEnd, 480},     {SettingId::ScannerPort, 9010},   {SettingId::LeftRotate, 0},
        {SettingId::FrontX, 5500},     {SettingId::CurtainRayBytes, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.number(c.id), c.expected) << settings::key(c.id).toStdString();
}

TEST_F(IniSettingsTest, aMissingKeyGivesTheDefaultOfItsReader) {
    write("[Calibration]\r\nHeightLeft=3000\r\n");
    const IniSettings ini(path());
    EXPECT_EQ(ini.number(SettingId::FrontEnd), 500);
    EXPECT_EQ(ini.number(SettingId::FrontEnd, Reader::Page), 497);
    EXPECT_DOUBLE_EQ(ini.real(SettingId::FrontEnd, Reader::Rsl430), 885.0);
    EXPECT_EQ(ini.number(SettingId::PinDistanceComPort), 7);
    EXPECT_EQ(ini.number(SettingId::PinDistanceComPort, Reader::Page), 8);
    // A key the file has is its value for every reader.
    EXPECT_EQ(ini.number(SettingId::HeightLeft, Reader::Page), 3000);
    EXPECT_EQ(ini.text(SettingId::ScannerIPFront), "192.168.60.5");
    EXPECT_EQ(ini.text(SettingId::LedSdkLibrary), "");
    EXPECT_EQ(ini.text(SettingId::SideProtocol), "BINARY");
}

// The default 1389.0 appears only in the last row, where the key is absent; "fast" and an empty
// value both read as 0.0.
TEST_F(IniSettingsTest, realNumbersAreReadAsWritten) {
    struct Case {
        const char* line;
        double expected;
    } cases[] = {
        {"LimitVelocity=1389.5", 1389.5},
        {"limitvelocity = 2000", 2000.0},
        {"LimitVelocity=fast", 0.0},
        {"LimitVelocity=", 0.0},
        {"Other=1", 1389.0},
    };
    for (const Case& c : cases) {
        write(std::string("[LED]\r\n") + c.line + "\r\n");
        EXPECT_DOUBLE_EQ(IniSettings(path()).real(SettingId::LimitVelocity), c.expected) << c.line;
    }
}

TEST_F(IniSettingsTest, aPortNumberIsTheDeviceTheFileNamesOrTheOnBoardPort) {
    write("[SerialDevices]\r\nCOM7=/dev/ttyUSB0\r\ncom3 = /tmp/pty3\r\nCOM5=\r\n");
    const IniSettings ini(path());
    EXPECT_EQ(ini.serialDevicePath(7), "/dev/ttyUSB0");
    EXPECT_EQ(ini.serialDevicePath(3), "/tmp/pty3");
    EXPECT_EQ(ini.serialDevicePath(5), "/dev/ttyS4"); // named, but empty
    // Without a named device, port n becomes ttyS(n-1), since COM numbers start at 1 and ttyS at
    // 0: 12 gives ttyS11. The next check shows the same rule when the file itself does not exist.
    EXPECT_EQ(ini.serialDevicePath(12), "/dev/ttyS11");
    EXPECT_EQ(IniSettings(dir.filePath("none.ini").toStdString()).serialDevicePath(1),
              "/dev/ttyS0");
}

TEST_F(IniSettingsTest, theFileIsReadAnewOnEveryCall) {
    // The object is made before the file exists and answers with the default 1; the same object
    // must then see 19, so it may not keep values from an earlier read.
    const IniSettings ini(path());
    EXPECT_EQ(ini.number(SettingId::LedPort), 1);
    write("[LED]\r\nLEDPort=19\r\n");
    EXPECT_EQ(ini.number(SettingId::LedPort), 19);
}

} // namespace
