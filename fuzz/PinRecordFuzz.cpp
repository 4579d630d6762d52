// Light-curtain record files come from disk: whatever they hold, the lines are read without
// reading past them and the pin search over them stays inside its frames; a line whose pattern
// is whole curtain bytes is written again by the curtain recorder's formatter as the same line.

#include "engine/PinSearch.h"
#include "engine/RecordFiles.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The curtain bytes a pattern of '0' and '1' stands for; none when it is no such pattern.
bool patternBytes(const std::string& pattern, std::vector<std::uint8_t>& bytes) {
    if (pattern.size() % 8 != 0 ||
        !std::all_of(pattern.begin(), pattern.end(), [](char c) { return c == '0' || c == '1'; }))
        return false;
    bytes.assign(pattern.size() / 8, 0);
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] == '1')
            bytes[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader takes a path, so each input goes through a file of this process's own.
    static const std::string path = "/tmp/profilon-fuzz-" + std::to_string(::getpid()) + "$Pin.rec";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto lines = engine::readPinRecordFile(path);
    if (!lines)
        return 0;
    std::vector<std::uint8_t> bytes;
    for (const auto& line : *lines) {
        if (line.interruptedBeams != std::count(line.pattern.begin(), line.pattern.end(), '0'))
            __builtin_trap();
        if (!patternBytes(line.pattern, bytes))
            continue;
        const auto again = engine::parsePinLine(engine::formatPinLine(line.timeStamp, line.position, bytes));
        if (!again || again->position != line.position || again->pattern != line.pattern ||
            again->interruptedBeams != line.interruptedBeams)
            __builtin_trap();
        if (std::abs(line.timeStamp) < 1e9 && std::abs(again->timeStamp - line.timeStamp) > 0.0006)
            __builtin_trap();
    }
    engine::PassageData passage;
    engine::searchPin(path, passage);
    return 0;
}
