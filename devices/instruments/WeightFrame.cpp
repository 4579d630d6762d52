#include "devices/instruments/WeightFrame.h"

namespace devices::instruments {

WeightDecoding decodeWeightFrame(std::string_view bytes) {
    if (bytes.size() < static_cast<std::size_t>(kWeightFrameBytes))
        return {std::nullopt, WeightRefusal::Short};
    if (bytes[0] != kWeightStx)
        return {std::nullopt, WeightRefusal::NoStx};
    if (bytes[1] != '+')
        return {std::nullopt, WeightRefusal::NotPositive};
    int weight = 0;
    for (int i = 2; i < kWeightFrameBytes; ++i) {
        const char c = bytes[static_cast<std::size_t>(i)];
        // A digit position holding anything else means a cut or garbled frame; taking its
        // byte value minus '0' would show a weight that was never weighed.
        if (c < '0' || c > '9')
            return {std::nullopt, WeightRefusal::NotDigits};
        weight = weight * 10 + (c - '0');
    }
    return {weight, WeightRefusal::None};
}

} // namespace devices::instruments
