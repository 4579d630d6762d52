#pragma once

// Where the served scanners listen, read from the station's own ini so both ends agree: section
// TCP (IPLeft, IPRight, IPFront, Port for both side scanners, FrontPort) and section Connection
// (Protocol).

#include "tools/lanesim/ScannerSession.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace lanesim {

enum class ScannerId { Left, Right, Front };
inline constexpr std::array<ScannerId, 3> kScanners{ScannerId::Left, ScannerId::Right,
                                                    ScannerId::Front};
std::string_view scannerName(ScannerId id); // "left", "right", "front"

struct ScannerAddress {
    std::string address; // dotted IPv4, within 127.0.0.0/8
    int port = 0;        // 0: the simulator picks a free one and reports it
};

struct ServeEndpoints {
    std::array<ScannerAddress, 3> scanners; // index = ScannerId
    TelegramFormat format = TelegramFormat::Polar;

    const ScannerAddress& at(ScannerId id) const { return scanners[static_cast<std::size_t>(id)]; }
};

// The station's defaults apply to missing keys (192.168.60.x, 9008, 2111), except that a
// missing Protocol means ASCII_POLAR: the simulator speaks only the ASCII protocol. nullopt with
// a message when the file does not exist, an address is not a loopback address (the simulator
// serves nothing beyond this machine), a port is outside 0..65535, or the protocol is not one of
// ASCII_POLAR and ASCII_CARTESIAN.
std::optional<ServeEndpoints> loadServeEndpoints(const std::string& iniPath,
                                                 std::string* error = nullptr);

// True for a dotted IPv4 address in 127.0.0.0/8.
bool isLoopbackAddress(std::string_view address);

} // namespace lanesim
