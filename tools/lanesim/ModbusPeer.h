#pragma once

// The light curtain's Modbus RTU side: it takes the station's set-up requests from its serial
// line, answers them as a Modbus slave does and switches its frame stream on when coil 0 is
// set. Written from the Modbus RTU rules (CRC-16, polynomial 0xA001, low byte first), not from
// any station code, so that the station's frames are checked by a second implementation.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lanesim {

std::uint16_t modbusCrc16(std::string_view bytes);
// bytes followed by their CRC, low byte first.
std::string withModbusCrc(std::string bytes);

struct ModbusExchange {
    std::string request;  // the whole frame as received, CRC included
    std::string response; // what the slave answers; empty when it stays silent
    bool crcValid = false;
};

class ModbusPeer {
public:
    static constexpr std::uint8_t kUnit = 1;
    static constexpr std::size_t kMaxBuffered = 512; // bytes; a request is at most 256

    // Takes bytes from the line and returns the requests they completed. A request with a bad
    // CRC, for another unit or of a function the curtain does not know gets no answer (a slave
    // stays silent rather than guess); its first byte is dropped and the search goes on.
    std::vector<ModbusExchange> receive(std::string_view bytes);

    bool streaming() const { return streaming_; }
    int endOfTransmissions() const { return endOfTransmissions_; }
    // Register values written so far, by address (the curtain keeps 0x0000..0x00FF).
    std::uint16_t holdingRegister(int address) const;

private:
    // Length of the request at the buffer's start, 0 when more bytes are needed, -1 when the
    // first byte cannot start a request.
    int requestLength() const;
    std::string answer(const std::string& request);

    std::string buffer_;
    bool streaming_ = false;
    int endOfTransmissions_ = 0;
    std::vector<std::uint16_t> registers_ = std::vector<std::uint16_t>(256, 0);
};

} // namespace lanesim
