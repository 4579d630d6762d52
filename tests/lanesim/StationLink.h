#pragma once

// The station's end of a served scanner in tests: the start sequence its units send, and a
// reader that cuts the received bytes into telegrams as the station does.

#include "devices/rod4/Telegram.h"

#include <QByteArray>

#include <string>
#include <string_view>
#include <vector>

namespace lanesim::testing {

// M-, DS 1..12, CS 1 first last 0 0, M+, framed.
inline std::string stationStartSequence(int first, int last) {
    std::string bytes = devices::rod4::measurementCommand(false);
    for (int n = 1; n <= 12; ++n)
        bytes += *devices::rod4::clearSegmentCommand(n);
    bytes += *devices::rod4::defineSegmentCommand(1, first, last, 0, 0);
    bytes += devices::rod4::measurementCommand(true);
    return bytes;
}

// The answers the simulated scanner gives to that sequence, in order.
inline std::vector<std::string> startSequenceAnswers() {
    std::vector<std::string> answers{"M-"};
    answers.insert(answers.end(), 12, "DS");
    answers.push_back("CS");
    answers.push_back("M+");
    return answers;
}

class TelegramReader {
public:
    void add(std::string_view bytes) {
        buffer_.append(bytes);
        std::string telegram;
        // One telegram per pass out of a bounded buffer.
        while (buffer_.extract(telegram) == devices::rod4::TelegramBuffer::Result::Telegram)
            telegrams.push_back(telegram);
    }
    void add(const QByteArray& bytes) {
        add(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }

    std::vector<std::string> telegrams;

private:
    devices::rod4::TelegramBuffer buffer_;
};

} // namespace lanesim::testing
