#pragma once

// The datagrams of the controlling host's link: the one-byte commands it sends (command 7 with
// five more bytes) and the 82-byte status snapshot the station sends every 100 ms. Pure
// functions over bytes and values; the socket and the timer live elsewhere.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace station::remote {

inline constexpr int kStatusDatagramSize = 82;
// Bytes 2-21: the serial number, NUL-terminated, so at most 19 bytes of text.
inline constexpr int kSerialNumberBytes = 20;
inline constexpr int kSerialNumberOffset = 2;
inline constexpr int kMeasuredOffset = 22;
inline constexpr int kMeasuredFieldCount = 13;
// Command 7 carries the vehicle code (3 ASCII bytes) and the two box indices.
inline constexpr int kStartCommandSize = 6;

// The command codes (byte 0); every other value is ignored.
enum class CommandCode : int {
    SystemToggle = 3,   // "系统启动" / "系统关闭"
    SystemShutdown = 4, // stop the devices
    BuildBackground = 5,
    NextMeasurement = 6,
    StartMeasure = 7, // with vehicle code, check-type index, start-axle index
    Save = 8,
    PreviousRecord = 9,
    NextRecord = 10,
    CloseWindow = 11,
};

struct RemoteCommand {
    CommandCode code = CommandCode::SystemToggle;
    // Command 7 only.
    QString vehicleCode;     // bytes 1-3 as text
    int checkTypeIndex = 0;  // byte 4, signed
    int startAxleIndex = 0;  // byte 5, signed
};

// A command datagram as the station reads it: nothing (ignored) for an empty datagram, a code
// outside 3..11 (bytes 128-255 read as negative) and a command 7 shorter than six bytes. Bytes
// beyond those a command uses are not looked at.
std::optional<RemoteCommand> decodeCommand(const QByteArray& datagram);

// The bytes the controlling host sends for a command; vehicleCode must be 3 ASCII characters
// for command 7 (others ignore the last three arguments). Empty when the code is not a command
// or the vehicle code is not three single-byte characters.
QByteArray encodeCommand(int code, const QString& vehicleCode = QString(), int checkTypeIndex = 0,
                         int startAxleIndex = 0);

// The window's state that a status datagram carries, as the page shows it.
struct StationSnapshot {
    int engineState = 0; // the engine's systemState, 1..9
    int statusCode = 0;  // the window's last workflow status
    QString serialNumber;
    // In datagram order: length, width, height, left and right fender, cargo-box width, height
    // and length, total weight, axle distances 1-4 (the texts of the measured fields).
    std::array<QString, kMeasuredFieldCount> measured;
};

// A measured field's text as the datagram carries it: a base-10 32-bit integer, 0 for an
// empty text or one that is not an integer ("1.5").
std::int32_t fieldValue(const QString& text);

// The serial number's bytes: the locale's (UTF-8) encoding, cut to 19 bytes without splitting
// a character.
QByteArray serialNumberBytes(const QString& serialNumber);

// The 82 bytes of a status datagram: state, status code (low 8 bits), serial number, thirteen
// little-endian 32-bit values, eight zero bytes.
QByteArray encodeStatus(const StationSnapshot& snapshot);

// A status datagram as the controlling host reads it.
struct StatusDatagram {
    int engineState = 0;
    int statusCode = 0;
    QString serialNumber;
    std::array<std::int32_t, kMeasuredFieldCount> measured{};
};
// Nothing unless the datagram is exactly 82 bytes long.
std::optional<StatusDatagram> decodeStatus(const QByteArray& datagram);

// The names of the measured values in datagram order (for printing them).
const std::array<const char*, kMeasuredFieldCount>& measuredNames();

// Bytes as spaced hex ("03 48 31"), for the debug log.
QString hexBytes(const QByteArray& bytes);

} // namespace station::remote
