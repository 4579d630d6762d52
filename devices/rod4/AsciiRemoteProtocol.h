#pragma once

#include "devices/link/Connection.h"
#include "devices/rod4/Telegram.h"
#include "devices/scanner/ScanLink.h"

#include <string>

namespace devices::rod4 {

// The scanner's ASCII remote protocol over one connection. Commands only write; answers stay in
// the stream and come out of the next readTelegram.
class AsciiRemoteProtocol : public scanner::ScanProtocol {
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

    // The measuring segment the start sequence defines (steps first..last) and the pause after
    // its first "M-" (the side units wait 50 ms, the front unit 200 ms).
    void setSegment(int first, int last, int firstPauseMs);

    // As the units' receive loop drives the scanner: a fresh buffer per connection; the start
    // sequence M-, pause, DS 1..12 each followed by 200 ms, CS 1 first last 0 0, 200 ms, M+;
    // telegrams; M- to end.
    void attach(link::Connection* connection) override;
    bool start(const std::atomic<bool>& running) override;
    bool next(std::string& telegram) override { return readTelegram(telegram); }
    bool stop() override {
        sendMeasurement(false);
        return true;
    }

private:
    bool send(const std::string& bytes);
    int fill();

    link::Connection* connection_ = nullptr;
    TelegramBuffer buffer_;
    int first_ = 0;
    int last_ = 0;
    int firstPauseMs_ = 200;
};

} // namespace devices::rod4
