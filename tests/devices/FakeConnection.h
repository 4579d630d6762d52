#pragma once

// A scripted byte connection: each read() hands out the next queued chunk (as much as fits) or
// fails where the script says so, everything written is recorded, and write failures and short
// writes can be injected. Once closed (by close() or a failure) it reads and writes nothing,
// as a socket does.

#include "devices/link/Connection.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <string>

namespace fixture {

class FakeConnection : public devices::link::Connection {
public:
    // Bytes the next read() calls hand out, one chunk per call.
    void queueRead(std::string chunk) { chunks_.push_back(std::move(chunk)); }
    // The read() call that reaches this point of the script fails with -1 and closes.
    void queueReadError() { chunks_.push_back(std::nullopt); }
    // The next write() fails with -1 and closes.
    void failNextWrite() { failWrite_ = true; }
    // Every later write() accepts at most this many bytes.
    void limitWrites(int bytes) { writeLimit_ = bytes; }

    const std::string& written() const { return written_; }
    int readCalls() const { return readCalls_; }
    std::size_t pendingChunks() const { return chunks_.size(); }

    void open() override { open_ = true; }
    bool isOpen() const override { return open_; }
    void close() override { open_ = false; }

    int write(const char* bytes, int length) override {
        if (failWrite_) {
            failWrite_ = false;
            open_ = false;
            return -1;
        }
        if (!open_)
            return 0;
        const int n = writeLimit_ ? std::min(*writeLimit_, length) : length;
        written_.append(bytes, static_cast<std::size_t>(n));
        return n;
    }

    int read(char* buffer, int capacity) override {
        ++readCalls_;
        if (!open_ || chunks_.empty() || capacity <= 0)
            return 0;
        if (!chunks_.front()) {
            chunks_.pop_front();
            open_ = false;
            return -1;
        }
        std::string& chunk = *chunks_.front();
        const std::size_t n = std::min(chunk.size(), static_cast<std::size_t>(capacity));
        std::memcpy(buffer, chunk.data(), n);
        chunk.erase(0, n);
        if (chunk.empty())
            chunks_.pop_front();
        return static_cast<int>(n);
    }

    bool waitForData(int) override { return !chunks_.empty(); }
    std::string lastError() const override { return {}; }

private:
    std::deque<std::optional<std::string>> chunks_; // nullopt: a failing read
    std::string written_;
    std::optional<int> writeLimit_;
    bool failWrite_ = false;
    bool open_ = true;
    int readCalls_ = 0;
};

} // namespace fixture
