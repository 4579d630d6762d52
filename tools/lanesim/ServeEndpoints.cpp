/*
 * Reads from the lane's ini file where each simulated scanner listens and which telegram format it
 * speaks. Each scanner's address and port are looked up through a key table, with defaults for the
 * reads, and checked before they are stored. The first bad value ends the load with no result and
 * a message that starts with the ini path, so a caller never gets a partly filled set.
 */
#include "tools/lanesim/ServeEndpoints.h"

#include "platform/IniFile.h"

#include <arpa/inet.h>

#include <charconv>
#include <filesystem>

namespace lanesim {
namespace {

// Rows are picked by the ScannerId's numeric value, so their order must follow the enum. Left and
// right share one port key and differ only by address.
struct AddressKeys {
    const char* addressKey;
    const char* defaultAddress;
    const char* portKey;
    int defaultPort;
};

// The station's keys and defaults, in ScannerId order.
constexpr std::array<AddressKeys, 3> kKeys{{
    {"IPLeft", "192.168.60.3", "Port", 9008},
    {"IPRight", "192.168.60.4", "Port", 9008},
    {"IPFront", "192.168.60.5", "FrontPort", 2111},
}};

// The whole value must be the port number.
std::optional<int> parsePort(const std::string& text) {
    int port = -1;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, port);
    // from_chars stops at the first character that is no digit, so "90o8" leaves ptr short of end;
    // empty text sets ec. A minus sign is parsed, hence the lower bound. Port 0 passes.
    if (ec != std::errc() || ptr != end || port < 0 || port > 65535)
        return std::nullopt;
    return port;
}

} // namespace

std::string_view scannerName(ScannerId id) {
    switch (id) {
    case ScannerId::Left:
        return "left";
    case ScannerId::Right:
        return "right";
    case ScannerId::Front:
        // Leaves the switch for the final return, so the function has a result on every path.
        break;
    }
    return "front";
}

bool isLoopbackAddress(std::string_view address) {
    in_addr parsed{};
    const std::string text(address);
    return inet_pton(AF_INET, text.c_str(), &parsed) == 1 && (ntohl(parsed.s_addr) >> 24) == 127;
}

std::optional<ServeEndpoints> loadServeEndpoints(const std::string& iniPath, std::string* error) {
    auto fail = [&](const std::string& message) -> std::optional<ServeEndpoints> {
        // The caller may pass null for error and then learns only that loading failed.
        if (error)
            *error = iniPath + ": " + message;
        return std::nullopt;
    };
    std::error_code ec;
    // With the error_code overload a failing file query returns false instead of throwing.
    if (!std::filesystem::is_regular_file(iniPath, ec))
        return fail("the ini file does not exist");
    const platform::IniFile ini(iniPath);

    ServeEndpoints endpoints;
    for (ScannerId id : kScanners) {
        const AddressKeys& keys = kKeys[static_cast<std::size_t>(id)];
        ScannerAddress& scanner = endpoints.scanners[static_cast<std::size_t>(id)];
        scanner.address = ini.readString("TCP", keys.addressKey, keys.defaultAddress);
        if (!isLoopbackAddress(scanner.address))
            return fail(std::string("TCP/") + keys.addressKey + " \"" + scanner.address +
                        "\" is not a loopback address (127.x.y.z); the simulator serves only this "
                        "machine");
        // Read as text: the profile's integer read would turn "90o8" into 90 without a word.
        const std::string port =
            ini.readString("TCP", keys.portKey, std::to_string(keys.defaultPort));
        const auto number = parsePort(port);
        if (!number)
            return fail(std::string("TCP/") + keys.portKey + " \"" + port +
                        "\" is not a port number from 0 to 65535");
        scanner.port = *number;
    }

    // The comparison is exact, including case; a missing key means polar.
    const std::string protocol = ini.readString("Connection", "Protocol", "ASCII_POLAR");
    if (protocol == "ASCII_POLAR")
        endpoints.format = TelegramFormat::Polar;
    else if (protocol == "ASCII_CARTESIAN")
        endpoints.format = TelegramFormat::Cartesian;
    else
        return fail("Connection/Protocol \"" + protocol +
                    "\": the simulator speaks ASCII_POLAR or ASCII_CARTESIAN");
    return endpoints;
}

} // namespace lanesim
