#pragma once

// The RSL 430's measurement datagrams: one scan of 901 distances (0.1 degree apart) comes as two
// UDP datagrams, part 0 with 490 values and part 1 with 411. Parsing a datagram and pairing the
// two parts are pure; the socket around them only reads datagrams.
//
// Header (little-endian): offset 0 total length L (header included, 4 bytes), 4 unused (8),
// 12 telegram type (2), 14 part number (2), 16 scan number (4); then (L - 20) / 2 distances,
// unsigned 16-bit, mm.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace devices::rsl {

inline constexpr std::size_t kHeaderBytes = 20;
inline constexpr std::uint16_t kMeasurementType = 6;
inline constexpr int kPart0Values = 490;
inline constexpr int kPart1Values = 411;
inline constexpr int kScanValues = kPart0Values + kPart1Values; // 901
inline constexpr int kValuesCapacity = 1000;

struct RslDatagram {
    std::uint32_t length = 0; // L, as announced
    std::uint16_t type = 0;
    std::uint16_t part = 0;
    std::uint32_t scanNumber = 0;
    std::span<const std::uint8_t> payload; // L - 20 bytes, inside the datagram
    int valueCount() const { return static_cast<int>(payload.size() / 2); }
};

// nullopt with a reason when the datagram is shorter than its header or than the length it
// announces (its values are then never read).
std::optional<RslDatagram> parseRslDatagram(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// The value count a part must carry.
inline int expectedValues(std::uint16_t part) { return part == 1 ? kPart1Values : kPart0Values; }

// Pairs the two parts of each scan by scan number.
class RslScanAssembler {
public:
    enum class Outcome {
        Malformed,    // too short for its header or its announced length
        Ignored,      // another telegram type
        SettingError, // a part of the wrong length; settingErrorCode() tells which part
        Stale,        // older than the scan being collected
        Started,      // the first part of a newer scan
        Completed,    // the second part of the current scan: values() hold the scan
    };

    Outcome add(std::span<const std::uint8_t> datagram);

    int settingErrorCode() const { return settingErrorCode_; } // 0: part 0, 1: part 1
    std::span<const std::uint16_t> values() const { return values_; }
    std::uint32_t lastScanNumber() const { return lastScanNumber_; }
    const std::string& lastError() const { return error_; }

private:
    void copy(const RslDatagram& d);

    std::array<std::uint16_t, kValuesCapacity> values_{};
    std::uint32_t lastScanNumber_ = 0;
    int settingErrorCode_ = 0;
    std::string error_;
};

} // namespace devices::rsl
