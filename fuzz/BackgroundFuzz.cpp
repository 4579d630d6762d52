// Background files come from disk: whatever they hold, the window read lies inside the scan and
// holds one range per beam, and the background writer keeps what was read as a file that reads
// back the same.

#include "engine/RecordFiles.h"

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader takes a path, so each input goes through a file of this process's own.
    static const std::string path = "/tmp/profilon-fuzz-" + std::to_string(::getpid()) + "-Left.bkg";
    static const std::string again = "/tmp/profilon-fuzz-" + std::to_string(::getpid()) + "-Again.bkg";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto file = engine::readBackgroundFile(path);
    if (!file)
        return 0;
    if (file->start < 0 || file->start > file->end || file->end > 529 ||
        file->ranges.size() != static_cast<std::size_t>(file->end - file->start))
        __builtin_trap();
    if (!engine::writeBackgroundFile(again, file->start, file->end, file->ranges))
        return 0;
    const auto reread = engine::readBackgroundFile(again);
    if (!reread || reread->start != file->start || reread->end != file->end || reread->ranges != file->ranges)
        __builtin_trap();
    return 0;
}
