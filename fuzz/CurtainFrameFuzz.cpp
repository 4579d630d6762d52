// The light curtain's serial stream: however it is cut or corrupted, the frame cutter's buffer
// stays bounded, a frame never yields more beam bytes than it holds, and the beams of every
// frame are written to the curtain record as a line that reads back as the same pattern.

#include "devices/instruments/CurtainProtocol.h"
#include "engine/RecordFiles.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // First byte: the beam bytes per frame ([CML] NumberOfRay); second: how the stream is cut
    // into reads.
    const int rayBytes = data[0] % 40;
    const std::size_t chunk = 1 + data[1] % 64;
    data += 2;
    size -= 2;

    devices::instruments::CurtainFrameCutter cutter(rayBytes, 256);
    while (size > 0) {
        const std::size_t n = std::min(chunk, size);
        const auto beams = cutter.append(data, n);
        data += n;
        size -= n;
        if (cutter.buffered() > 256)
            __builtin_trap();
        // A frame's beams, or the lone first frame's twelve.
        if (!beams.empty() && beams.size() != static_cast<std::size_t>(cutter.rayBytes()) && beams.size() != 12)
            __builtin_trap();
        const std::string pattern = devices::instruments::curtainPattern(beams.data(), beams.size());
        const auto line = engine::parsePinLine(engine::formatPinLine(1.5, 9000, beams));
        if (!line || line->pattern != pattern ||
            line->interruptedBeams != std::count(pattern.begin(), pattern.end(), '0'))
            __builtin_trap();
    }
    return 0;
}
