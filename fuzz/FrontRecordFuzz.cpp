// Front record files come from disk: whatever they hold, the header, the watch area, the scan
// lines and the axle-event block are read without reading past them and the axle events are
// measured, every scan line read is written again by the front recorder's formatter as a line
// that reads back the same, and every axle event read is kept again by the event block's writer
// as the same event.

#include "engine/AxleDistances.h"
#include "engine/RecordFiles.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader takes a path, so each input goes through a file of this process's own.
    static const std::string path = "/tmp/profilon-fuzz-" + std::to_string(::getpid()) + "$F.rec";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto events = engine::parseAxleEventBlock(text);
    if (engine::parseAxleEventBlock(engine::formatAxleEventBlock(events)) != events)
        __builtin_trap();
    // The events are measured as a recorded passage's are, under every rule and start axle.
    for (const char* vehicle : {"H11", "Q11", "B15"})
        for (const char* startAxle : {"2", "2.5", "3", "3.5", "4", "5"})
            for (bool pin : {false, true})
                engine::evaluateAxleDistances(events, {vehicle, startAxle, pin, 9000, 50, 0});

    const auto file = engine::readFrontRecordFile(path);
    if (!file)
        return 0;
    if (file->header.start < 0 || file->header.start > file->header.end || file->header.end > 529 ||
        file->watchArea.size() != static_cast<std::size_t>(file->header.end - file->header.start))
        __builtin_trap();
    for (const auto& scan : file->scans) {
        const auto again = engine::parseFrontScanLine(
            engine::formatFrontScanLine(scan.timeStamp, scan.distance, scan.ranges));
        if (!again || again->distance != scan.distance || again->ranges != scan.ranges)
            __builtin_trap();
        // Time stamps are kept to the millisecond; far beyond any uptime the text is cut.
        if (std::abs(scan.timeStamp) < 1e9 && std::abs(again->timeStamp - scan.timeStamp) > 0.0006)
            __builtin_trap();
    }
    return 0;
}
