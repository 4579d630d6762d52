#pragma once

// The weighing indicator's frame: STX, sign "+", six weight digits most significant first, and
// bytes this station does not read.

#include <optional>
#include <string_view>

namespace devices::instruments {

inline constexpr char kWeightStx = 0x02;
inline constexpr int kWeightFrameBytes = 8; // the part that is read

enum class WeightRefusal { None, Short, NoStx, NotPositive, NotDigits };

struct WeightDecoding {
    std::optional<int> weight; // in the indicator's unit
    WeightRefusal refusal = WeightRefusal::None;
};

// The bytes of one poll must start with a frame.
WeightDecoding decodeWeightFrame(std::string_view bytes);

} // namespace devices::instruments
