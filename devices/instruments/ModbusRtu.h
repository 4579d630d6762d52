#pragma once

// Modbus RTU request frames as the light curtain is set up with them: unit address, function,
// fields big-endian, and the CRC-16 (polynomial 0xA001 reflected, start 0xFFFF) low byte first.

#include <cstdint>
#include <span>
#include <vector>

namespace devices::instruments {

using Bytes = std::vector<std::uint8_t>;

std::uint16_t modbusCrc16(std::span<const std::uint8_t> bytes);

// Function 0x10: writes registerCount registers from firstRegister with the given data bytes
// (two per register).
Bytes modbusWriteMultipleRegisters(std::uint8_t unit, std::uint16_t firstRegister,
                                   std::uint16_t registerCount, std::span<const std::uint8_t> data);
// Function 0x05: value 0xFF00 switches the coil on, 0x0000 off.
Bytes modbusWriteSingleCoil(std::uint8_t unit, std::uint16_t coil, std::uint16_t value);

} // namespace devices::instruments
