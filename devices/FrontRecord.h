#pragma once

// A front unit's record file ("…F.rec") of the passage: opened under the passage's base name
// with its header lines, written by the unit's thread, closed by the engine's. One lock guards
// the file across those threads.

#include "engine/RecordFiles.h"

#include <mutex>
#include <string>
#include <vector>

namespace devices {

class FrontRecord {
public:
    // Closes any record still open, then opens base + "F.rec" and writes its header.
    void open(const std::string& base, const engine::FrontRecordHeader& header,
              const std::vector<int>& watchArea) {
        std::lock_guard lock(mutex_);
        writer_.close();
        if (writer_.open(base + engine::kFrontRecordSuffix))
            engine::writeFrontRecordHeader(writer_, header, watchArea);
    }
    void close() {
        std::lock_guard lock(mutex_);
        writer_.close();
    }
    bool isOpen() {
        std::lock_guard lock(mutex_);
        return writer_.isOpen();
    }
    // A line of the open record; nothing between passages.
    void writeLine(const std::string& line) {
        std::lock_guard lock(mutex_);
        if (writer_.isOpen())
            writer_.writeLine(line);
    }

private:
    std::mutex mutex_;
    engine::RecordWriter writer_;
};

} // namespace devices
