#pragma once

// A byte connection to a device: TCP or a serial line. Every operation returns at once;
// waitForData is the one place a caller may sleep until bytes arrive.

#include <cstdint>
#include <string>

namespace devices::link {

class Connection {
public:
    virtual ~Connection() = default;

    // (Re)establishes the connection; isOpen tells whether it worked.
    virtual void open() = 0;
    virtual bool isOpen() const = 0;
    // Releases the connection; harmless when already closed.
    virtual void close() = 0;
    // Bytes written, 0 when nothing could be written now, -1 on failure (then closed).
    virtual int write(const char* bytes, int length) = 0;
    // Bytes read, 0 when nothing is waiting (or the peer closed: then closed), -1 on failure.
    virtual int read(char* buffer, int capacity) = 0;
    // Waits at most timeoutMs for bytes to read; true when some are waiting (or the connection
    // ended, which the next read reports).
    virtual bool waitForData(int timeoutMs) = 0;
    // What went wrong last, for the log ("connection refused by 127.0.0.2:9008").
    virtual std::string lastError() const = 0;
};

} // namespace devices::link
