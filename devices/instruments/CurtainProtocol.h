#pragma once

// The light curtain's side of the line: the Modbus frames that set it up, and the cutting of
// its stream into frames. Frames are separated by the byte 0x20; a frame is 34 bytes from one
// separator to the next, its beam data start three bytes after the separator.

#include "devices/instruments/ModbusRtu.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace devices::instruments {

inline constexpr std::uint8_t kCurtainSeparator = 0x20;
inline constexpr std::size_t kCurtainFrameBytes = 34;
// The single end-of-transmission byte sent when a vehicle has left the lane.
inline constexpr std::uint8_t kCurtainEndOfTransmission = 0x04;

// The set-up, in sending order: registers 0x0048.., registers 0x0084.., coil 0 on (the coil
// frame is sent five times).
struct CurtainSetup {
    Bytes registers48;
    Bytes registers84;
    Bytes coilOn;
};
CurtainSetup curtainSetupFrames();

// "1" for a free beam, "0" for an interrupted one, eight per byte, most significant bit first.
std::string curtainPattern(const std::uint8_t* beamBytes, std::size_t count);

// Cuts the curtain's stream into frames. Bytes are appended as they arrive; each call gives the
// beam bytes of the frame it completed, if any. The buffer never holds more than maxBuffered
// bytes: a stream in which no frame can be found (noise, separators inside the beam data) is
// dropped up to its last separator.
class CurtainFrameCutter {
public:
    static constexpr std::size_t kDefaultMaxBuffered = 16 * 1024;

    // rayBytes: bytes of beam data per frame (ini [CML] NumberOfRay); at most what a frame
    // holds after its three leading bytes.
    explicit CurtainFrameCutter(int rayBytes, std::size_t maxBuffered = kDefaultMaxBuffered);

    // The beam bytes of the frame the new bytes completed; empty when none.
    std::vector<std::uint8_t> append(const std::uint8_t* bytes, std::size_t count);

    std::size_t buffered() const { return buffer_.size(); }
    int rayBytes() const { return rayBytes_; }
    // How many times the bound dropped bytes.
    int overflows() const { return overflows_; }

private:
    int rayBytes_;
    std::size_t maxBuffered_;
    std::vector<std::uint8_t> buffer_;
    int overflows_ = 0;
};

} // namespace devices::instruments
