// The scanner's byte stream: however it is cut or corrupted, the receive buffer stays bounded
// and the measurement parser never reads past a telegram.

#include "devices/rod4/Telegram.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // First byte: the window the receiver expects; second: how the stream is cut into reads.
    const int count = data[0] % 250;
    const std::size_t chunk = 1 + data[1] % 64;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

    devices::rod4::TelegramBuffer buffer;
    devices::rod4::ROD4Scan scan;
    std::string telegram;
    while (!bytes.empty()) {
        const auto part = bytes.substr(0, chunk);
        bytes.remove_prefix(part.size());
        buffer.append(part);
        while (buffer.extract(telegram) == devices::rod4::TelegramBuffer::Result::Telegram) {
            devices::rod4::parseMeasurement(telegram, count, false, scan);
            devices::rod4::parseMeasurement(telegram, count, true, scan);
            devices::rod4::parseCommand(telegram);
        }
        if (buffer.size() > devices::rod4::kReceiveBufferBytes)
            __builtin_trap();
    }
    return 0;
}
