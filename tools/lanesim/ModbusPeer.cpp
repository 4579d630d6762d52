/*
 * Plays the Modbus slave on a serial line: it cuts write requests out of the byte stream, checks
 * their CRC, applies them and builds the replies. receive adds one byte at a time to buffer_ and
 * asks requestLength whether a request can start there and how long it is; answer then changes the
 * coil state or the registers. Whatever does not fit is shed one byte at a time until a request
 * lines up again. Requests may be split over calls, since buffer_ persists.
 */
#include "tools/lanesim/ModbusPeer.h"

namespace lanesim {
namespace {

constexpr std::uint8_t kWriteSingleCoil = 0x05;
constexpr std::uint8_t kWriteMultipleRegisters = 0x10;
constexpr char kEndOfTransmission = 0x04;

std::uint8_t byteAt(const std::string& s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}

// High byte first: 0x01 0x2C reads as 300.
int word(const std::string& s, std::size_t i) {
    return (byteAt(s, i) << 8) | byteAt(s, i + 1);
}

} // namespace

// The register shifts right, lowest bit first, hence the mirrored polynomial 0xA001. The text
// "123456789" gives 0x4B37.
std::uint16_t modbusCrc16(std::string_view bytes) {
    std::uint16_t crc = 0xFFFF;
    for (char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

std::string withModbusCrc(std::string bytes) {
    const std::uint16_t crc = modbusCrc16(bytes);
    // The CRC goes out low byte first, unlike the other words of a frame: 0x4B37 is appended as 37
    // 4B.
    bytes.push_back(static_cast<char>(crc & 0xFF));
    bytes.push_back(static_cast<char>(crc >> 8));
    return bytes;
}

// An address out of range reads as 0, which the caller cannot tell from a register holding 0.
std::uint16_t ModbusPeer::holdingRegister(int address) const {
    return address >= 0 && address < static_cast<int>(registers_.size())
               ? registers_[static_cast<std::size_t>(address)]
               : 0;
}

// Returns the full length of the request at the front of buffer_, 0 while more bytes are needed to
// tell, or -1 when no supported request starts there.
int ModbusPeer::requestLength() const {
    if (buffer_.size() < 2)
        return 0;
    if (byteAt(buffer_, 0) != kUnit)
        return -1;
    switch (byteAt(buffer_, 1)) {
    case kWriteSingleCoil:
        return 8; // unit, function, coil (2), value (2), CRC (2)
    case kWriteMultipleRegisters:
        if (buffer_.size() < 7)
            return 0;
        // Two registers carry 4 data bytes, so the request is 7 + 4 + 2 = 13 bytes long.
        return 7 + byteAt(buffer_, 6) + 2; // unit .. byte count, data, CRC
    default:
        return -1;
    }
}

// Expects a complete request with a valid CRC and reads its fields without checking the size. An
// empty result means no reply, and nothing has been changed.
std::string ModbusPeer::answer(const std::string& request) {
    const int first = word(request, 2);
    if (byteAt(request, 1) == kWriteSingleCoil) {
        const int value = word(request, 4);
        if (value != 0xFF00 && value != 0x0000)
            return {}; // an illegal coil value: a real slave answers an exception; we stay quiet
        // Only coil 0 switches streaming; writes to other coils are echoed without effect.
        if (first == 0)
            streaming_ = value == 0xFF00;
        return request; // the echo
    }
    const int count = word(request, 4);
    const int byteCount = byteAt(request, 6);
    // The last register is 255: a start of 250 with 6 registers is accepted, with 7 it is refused
    // before anything is written.
    if (count < 1 || count > 123 || byteCount != 2 * count || first + count > 256)
        return {};
    for (int i = 0; i < count; ++i)
        registers_[static_cast<std::size_t>(first + i)] =
            static_cast<std::uint16_t>(word(request, 7 + 2 * static_cast<std::size_t>(i)));
    // The reply repeats unit, function, start and count, without the data, so it needs a CRC of
    // its own.
    return withModbusCrc(request.substr(0, 6));
}

std::vector<ModbusExchange> ModbusPeer::receive(std::string_view bytes) {
    std::vector<ModbusExchange> exchanges;
    for (char c : bytes) {
        // The end-of-transmission byte the station sends after a passage is no Modbus frame.
        if (buffer_.empty() && c == kEndOfTransmission) {
            ++endOfTransmissions_;
            continue;
        }
        // Inside a request 0x04 is ordinary data, which is why it counts as end of transmission
        // only with an empty buffer.
        buffer_.push_back(c);
        for (;;) {
            const int length = requestLength();
            if (length < 0) {
                buffer_.erase(0, 1);
                continue;
            }
            if (length == 0 || buffer_.size() < static_cast<std::size_t>(length))
                break;
            ModbusExchange exchange;
            exchange.request = buffer_.substr(0, static_cast<std::size_t>(length));
            const std::string body = exchange.request.substr(0, exchange.request.size() - 2);
            exchange.crcValid = withModbusCrc(body) == exchange.request;
            if (!exchange.crcValid) {
                // Only one byte goes, as a real request may begin inside the rejected bytes; the
                // failed one is still reported, with an empty response.
                buffer_.erase(0, 1);
                exchanges.push_back(std::move(exchange));
                continue;
            }
            exchange.response = answer(exchange.request);
            buffer_.erase(0, static_cast<std::size_t>(length));
            exchanges.push_back(std::move(exchange));
        }
        if (buffer_.size() > kMaxBuffered)
            buffer_.clear();
    }
    return exchanges;
}

} // namespace lanesim
