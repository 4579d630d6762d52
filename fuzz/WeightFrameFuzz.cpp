// The weighing indicator's polls: any bytes are decoded as a frame without reading past them,
// and a weight is given exactly when the frame is accepted, within what six digits can say.

#include "devices/instruments/WeightFrame.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using devices::instruments::WeightRefusal;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto decoded = devices::instruments::decodeWeightFrame(bytes);
    if (decoded.weight.has_value() != (decoded.refusal == WeightRefusal::None))
        __builtin_trap();
    if (!decoded.weight)
        return 0;
    // Six decimal digits: never negative, never beyond 999999.
    if (*decoded.weight < 0 || *decoded.weight > 999999)
        __builtin_trap();
    return 0;
}
