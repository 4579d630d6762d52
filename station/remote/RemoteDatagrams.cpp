/*
 * Translates between the byte datagrams of the controlling host's link and plain C++ values.
 * decodeCommand and encodeStatus do the station's half, encodeCommand and decodeStatus the host's,
 * so a layout change has to reach both functions of a pair. Nothing is kept between calls. A
 * datagram or command that does not fit is answered with an empty optional or an empty byte array.
 */
#include "station/remote/RemoteDatagrams.h"

namespace station::remote {

namespace {

constexpr int kFirstCommand = 3;
constexpr int kLastCommand = 11;

// Writes the low byte first whatever the machine's own byte order. Shifting an unsigned copy keeps
// negative values well defined: 4500 (0x1194) becomes 94 11 00 00 and -1 becomes FF FF FF FF.
void putInt32(QByteArray& bytes, int offset, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The cast to unsigned char matters: where char is signed, a byte such as 0x94 would otherwise
// widen with its sign and set the bits of the higher bytes.
std::int32_t getInt32(const QByteArray& bytes, int offset) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return static_cast<std::int32_t>(v);
}

} // namespace

std::optional<RemoteCommand> decodeCommand(const QByteArray& datagram) {
    // An empty datagram reads as code 0.
    const int code = datagram.isEmpty() ? 0 : static_cast<signed char>(datagram[0]);
    if (code < kFirstCommand || code > kLastCommand)
        return std::nullopt;
    RemoteCommand command;
    command.code = static_cast<CommandCode>(code);
    if (command.code == CommandCode::StartMeasure) {
        // Bytes 4 and 5 are read below without further checks, so the length test has to come
        // first.
        if (datagram.size() < kStartCommandSize)
            return std::nullopt;
        command.vehicleCode = QString::fromLatin1(datagram.mid(1, 3));
        command.checkTypeIndex = static_cast<signed char>(datagram[4]);
        command.startAxleIndex = static_cast<signed char>(datagram[5]);
    }
    return command;
}

QByteArray encodeCommand(int code, const QString& vehicleCode, int checkTypeIndex,
                         int startAxleIndex) {
    if (code < kFirstCommand || code > kLastCommand)
        return {};
    QByteArray bytes(1, static_cast<char>(code));
    if (code != static_cast<int>(CommandCode::StartMeasure))
        return bytes;
    const QByteArray vehicle = vehicleCode.toLatin1();
    // toLatin1 puts a substitute in place of a character it cannot represent and the length can
    // stay 3, so converting back and comparing is what reveals the loss.
    if (vehicleCode.size() != 3 || QString::fromLatin1(vehicle) != vehicleCode)
        return {};
    bytes += vehicle;
    bytes += static_cast<char>(static_cast<signed char>(checkTypeIndex));
    bytes += static_cast<char>(static_cast<signed char>(startAxleIndex));
    return bytes;
}

std::int32_t fieldValue(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

QByteArray serialNumberBytes(const QString& serialNumber) {
    QByteArray bytes = serialNumber.toLocal8Bit();
    constexpr int kMax = kSerialNumberBytes - 1;
    if (bytes.size() <= kMax)
        return bytes;
    // Back off over UTF-8 continuation bytes so no character is sent half.
    int cut = kMax;
    // With 18 ASCII bytes and then a three-byte character, bytes[19] is a continuation byte, cut
    // drops to 18, the lead byte there ends the loop, and 18 bytes are sent.
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return bytes.left(cut);
}

QByteArray encodeStatus(const StationSnapshot& snapshot) {
    // The zero fill supplies the serial number's terminator and the tail: the values end at 22 +
    // 13 * 4 = 74, leaving 8 zero bytes.
    QByteArray bytes(kStatusDatagramSize, '\0');
    bytes[0] = static_cast<char>(snapshot.engineState & 0xFF);
    bytes[1] = static_cast<char>(snapshot.statusCode & 0xFF);
    const QByteArray serial = serialNumberBytes(snapshot.serialNumber);
    for (int i = 0; i < serial.size(); ++i)
        bytes[kSerialNumberOffset + i] = serial[i];
    for (int i = 0; i < kMeasuredFieldCount; ++i)
        putInt32(bytes, kMeasuredOffset + 4 * i, fieldValue(snapshot.measured[static_cast<std::size_t>(i)]));
    return bytes;
}

std::optional<StatusDatagram> decodeStatus(const QByteArray& datagram) {
    if (datagram.size() != kStatusDatagramSize)
        return std::nullopt;
    StatusDatagram status;
    status.engineState = static_cast<unsigned char>(datagram[0]);
    status.statusCode = static_cast<unsigned char>(datagram[1]);
    const QByteArray serial = datagram.mid(kSerialNumberOffset, kSerialNumberBytes);
    // A field without a NUL is taken at its full 20 bytes.
    const int end = serial.indexOf('\0');
    status.serialNumber = QString::fromLocal8Bit(end < 0 ? serial : serial.left(end));
    for (int i = 0; i < kMeasuredFieldCount; ++i)
        status.measured[static_cast<std::size_t>(i)] = getInt32(datagram, kMeasuredOffset + 4 * i);
    return status;
}

const std::array<const char*, kMeasuredFieldCount>& measuredNames() {
    static const std::array<const char*, kMeasuredFieldCount> names{
        "length",        "width",          "height",         "leftFender",  "rightFender",
        "cargoBoxWidth", "cargoBoxHeight", "cargoBoxLength", "totalWeight", "axleDistance1",
        "axleDistance2", "axleDistance3",  "axleDistance4"};
    return names;
}

QString hexBytes(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' '));
}

} // namespace station::remote
