// Where the served scanners listen, from the station's ini.

#include "tools/lanesim/ServeEndpoints.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace lanesim {
namespace {

// Checks how loadServeEndpoints turns a station ini into addresses, ports and a telegram format,
// and which inis it refuses. The fixture writes this text to a temporary file, optionally with one
// key set or removed, so a test or table row states just its difference from a working station.
// Accepted inis are checked field by field; refused ones must return nothing and leave a message.
// isLoopbackAddress is tested separately with addresses on both sides of the 127 block.
const char* const kStationIni = "[TCP]\n"
                                "IPLeft=127.0.0.2\n"
                                "IPRight=127.0.0.3\n"
                                "IPFront=127.0.0.4\n"
                                "Port=9008\n"
                                "FrontPort=9010\n"
                                "[Connection]\n"
                                "Type=TCP\n"
                                "Protocol=ASCII_POLAR\n";

class ServeEndpointsTest : public ::testing::Test {
protected:
    // dir must stay declared before path: members are initialised in that order, and path asks dir
    // for its name. The directory is deleted with the fixture, so no ini is carried over to the
    // next test.
    QTemporaryDir dir;
    std::string path = dir.filePath("RAZ4odevIzaruv.ini").toStdString();

    // The station ini with one key changed: "Key=value" sets it, "-Key" removes it.
    void write(const std::string& change = {}) {
        const bool remove = !change.empty() && change[0] == '-';
        const std::string key = remove ? change.substr(1) : change.substr(0, change.find('='));
        std::istringstream in(kStationIni);
        std::ofstream out(path);
        for (std::string line; std::getline(in, line);) {
            // The match must start at position 0 and include the equals sign, so "Port=0" replaces
            // Port=9008 and leaves FrontPort=9010 alone. A key that kStationIni lacks changes
            // nothing, because a change is written in place of an existing line.
            if (change.empty() || line.rfind(key + "=", 0) != 0)
                out << line << "\n";
            else if (!remove)
                out << change << "\n";
        }
    }
};

TEST_F(ServeEndpointsTest, stationIni_givesAddressesPortsAndProtocol) {
    write();
    std::string error;
    const auto endpoints = loadServeEndpoints(path, &error);
    ASSERT_TRUE(endpoints) << error;
    EXPECT_EQ(endpoints->at(ScannerId::Left).address, "127.0.0.2");
    EXPECT_EQ(endpoints->at(ScannerId::Right).address, "127.0.0.3");
    EXPECT_EQ(endpoints->at(ScannerId::Front).address, "127.0.0.4");
    EXPECT_EQ(endpoints->at(ScannerId::Left).port, 9008);
    EXPECT_EQ(endpoints->at(ScannerId::Right).port, 9008);
    EXPECT_EQ(endpoints->at(ScannerId::Front).port, 9010);
    EXPECT_EQ(endpoints->format, TelegramFormat::Polar);
}

TEST_F(ServeEndpointsTest, cartesianProtocol_isServedCartesian) {
    write("Protocol=ASCII_CARTESIAN");
    std::string error;
    const auto endpoints = loadServeEndpoints(path, &error);
    ASSERT_TRUE(endpoints) << error;
    EXPECT_EQ(endpoints->format, TelegramFormat::Cartesian);
}

TEST_F(ServeEndpointsTest, missingProtocol_isPolar) {
    write("-Protocol");
    std::string error;
    const auto endpoints = loadServeEndpoints(path, &error);
    ASSERT_TRUE(endpoints) << error;
    EXPECT_EQ(endpoints->format, TelegramFormat::Polar);
}

// Left and Right both read Port, so one changed key gives two zeros while Front keeps 9010 from
// FrontPort. Zero is a valid value here, not a missing one.
TEST_F(ServeEndpointsTest, portZero_isKeptForTheServerToChoose) {
    write("Port=0");
    const auto endpoints = loadServeEndpoints(path);
    ASSERT_TRUE(endpoints);
    EXPECT_EQ(endpoints->at(ScannerId::Left).port, 0);
    EXPECT_EQ(endpoints->at(ScannerId::Right).port, 0);
    EXPECT_EQ(endpoints->at(ScannerId::Front).port, 9010);
}

struct BadIni {
    const char* name;
    std::string change; // "Key=value" replaces, "-Key" removes
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const BadIni& c, std::ostream* os) {
    *os << c.name;
}

class ServeEndpointsRefusalTest : public ServeEndpointsTest,
                                  public ::testing::WithParamInterface<BadIni> {};

TEST_P(ServeEndpointsRefusalTest, refusedWithMessage) {
    write(GetParam().change);
    std::string error;
    EXPECT_FALSE(loadServeEndpoints(path, &error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, ServeEndpointsRefusalTest,
                         ::testing::Values(BadIni{"lanAddress", "IPLeft=192.168.60.3",
                                                  "TCP/IPLeft \"192.168.60.3\" is not a loopback"},
                                           BadIni{"missingAddressTakesStationDefault", "-IPFront",
                                                  "TCP/IPFront \"192.168.60.5\""},
                                           BadIni{"hostName", "IPRight=localhost", "TCP/IPRight"},
                                           BadIni{"portTooLarge", "Port=70000",
                                                  "TCP/Port \"70000\""},
                                           BadIni{"portNegative", "FrontPort=-1", "TCP/FrontPort"},
                                           BadIni{"portWithText", "Port=90o8", "TCP/Port \"90o8\""},
                                           BadIni{"binaryProtocol", "Protocol=BINARY",
                                                  "ASCII_POLAR or ASCII_CARTESIAN"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ServeEndpointsFileTest, missingFile_isRefused) {
    std::string error;
    EXPECT_FALSE(loadServeEndpoints("/nonexistent/lanesim.ini", &error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
}

struct AddressCase {
    const char* address;
    bool loopback;
};

class LoopbackAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(LoopbackAddressTest, onlyDottedAddressesIn127Count) {
    EXPECT_EQ(isLoopbackAddress(GetParam().address), GetParam().loopback) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, LoopbackAddressTest,
    ::testing::Values(AddressCase{"127.0.0.1", true}, AddressCase{"127.0.0.4", true},
                      AddressCase{"127.255.255.254", true}, AddressCase{"128.0.0.1", false},
                      AddressCase{"126.255.255.255", false}, AddressCase{"0.0.0.0", false},
                      AddressCase{"localhost", false}, AddressCase{"127.0.0", false},
                      AddressCase{"", false}));

} // namespace
} // namespace lanesim
