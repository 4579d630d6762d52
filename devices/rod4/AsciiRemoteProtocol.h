#pragma once

#include "devices/link/Connection.h"
#include "devices/rod4/Telegram.h"

#include <string>

namespace devices::rod4 {

// The scanner's ASCII remote protocol over one connection. Commands only write; answers stay in
// the stream and come out of the next readTelegram.
class AsciiRemoteProtocol {
public:
    void setConnection(link::Connection* connection) { connection_ = connection; }

    bool sendMeasurement(bool on);
    bool clearSegment(int segment);
    bool defineSegment(int segment, int first, int last, int p4, int p5);

    // One telegram from the stream, or false when none is complete now. Reads what is waiting
    // and never waits itself: a telegram still incomplete when the connection has nothing more
    // stays buffered for the next call.
    bool readTelegram(std::string& telegram);

    const TelegramBuffer& buffer() const { return buffer_; }

private:
    bool send(const std::string& bytes);
    int fill();

    link::Connection* connection_ = nullptr;
    TelegramBuffer buffer_;
};

} // namespace devices::rod4
