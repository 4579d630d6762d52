#pragma once

// What the simulated serial instruments send, byte for byte. Pure: values in, bytes out.

#include <cstdint>
#include <span>
#include <string>

namespace lanesim {

// The light curtain's frame: 34 bytes, opened by the separator 0x20, then the curtain's unit
// number (1) and a status byte (0xFF: no beam fault), then the beam bytes (beam i in byte i/8
// at bit 7 - i%8, set while the beam is free), then 0xFF up to the frame's end. A station
// reading from the third byte after a separator gets the beams; one that reads a lone frame
// from its byte 2 gets the status byte first, which reads as eight free beams, and loses the
// last beam byte. At most 31 beam bytes fit; more are cut.
inline constexpr std::size_t kCurtainFrameBytes = 34;
inline constexpr std::size_t kCurtainBeamOffset = 3;
std::string curtainFrame(std::span<const std::uint8_t> beamBytes);

// The distance sensor's reading: the distance in mm as six digits, CR, LF ("012345\r\n").
// Distances outside 0..999999 are sent as the nearest of the two.
std::string distanceReading(int millimetres);

// The weighing indicator's frame: STX, sign, six digits of the weight in kg most significant
// first, the number of decimals ("0"), ETX. Ten bytes, one frame per write, so a station that
// reads whole writes meets every frame at its start.
std::string weightFrame(int kilograms);

} // namespace lanesim
