/*
 * Builds complete request frames byte by byte and closes each with its checksum. The checksum
 * covers everything already in the frame, so appendCrc has to come last. Address, count and value
 * words go in high byte first, unlike the checksum.
 */
#include "devices/instruments/ModbusRtu.h"

namespace devices::instruments {

namespace {

void appendWord(Bytes& frame, std::uint16_t word) {
    frame.push_back(static_cast<std::uint8_t>(word >> 8));
    frame.push_back(static_cast<std::uint8_t>(word & 0xFF));
}

// The coil-on frame 01 05 00 00 FF 00 has the CRC 0x3A8C and so ends in 8C 3A.
void appendCrc(Bytes& frame) {
    const std::uint16_t crc = modbusCrc16(frame);
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
}

} // namespace

std::uint16_t modbusCrc16(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

Bytes modbusWriteMultipleRegisters(std::uint8_t unit, std::uint16_t firstRegister,
                                   std::uint16_t registerCount, std::span<const std::uint8_t> data) {
    Bytes frame{unit, 0x10};
    appendWord(frame, firstRegister);
    appendWord(frame, registerCount);
    // This field is one byte wide, so data must stay within 255 bytes.
    frame.push_back(static_cast<std::uint8_t>(data.size()));
    frame.insert(frame.end(), data.begin(), data.end());
    appendCrc(frame);
    return frame;
}

Bytes modbusWriteSingleCoil(std::uint8_t unit, std::uint16_t coil, std::uint16_t value) {
    Bytes frame{unit, 0x05};
    appendWord(frame, coil);
    appendWord(frame, value);
    appendCrc(frame);
    return frame;
}

} // namespace devices::instruments
