/*
 * Turns the scanner's blank-separated text telegrams into scan and configuration values.
 * telegramKind() sorts a telegram by its head, and the two parsers read the tokens that
 * splitTokens() yields. A scan starts with fixed positions, followed by encoder pairs and channel
 * blocks whose lengths the telegram announces itself, so a running index walks through them.
 * Announced lengths are checked against the tokens left before they are used, and a telegram cut
 * short gives an error text instead of a read past the end.
 */
#include "devices/sick/ScanData.h"

#include <algorithm>

namespace devices::sick {

namespace {

// Token positions of the scan telegram (token 0: STX and the command type).
constexpr std::size_t kTelegramCounterToken = 7;
constexpr std::size_t kScanCounterToken = 8;
constexpr std::size_t kScanFrequencyToken = 16;
constexpr std::size_t kMeasurementFrequencyToken = 17;
constexpr std::size_t kEncoderCountToken = 18;
// A channel block: name, scale factor, scale offset, start angle, angular step, value count.
constexpr std::size_t kChannelHeaderTokens = 6;
// Fewer tokens than this make no telegram worth reading.
constexpr std::size_t kMinimumTokens = 6;

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}


} // namespace

// Characters other than 0-9 and A-F are skipped, an empty token gives 0, and of more than eight
// digits only the last eight count. "1A4" gives 1*256 + 10*16 + 4 = 420.
std::uint32_t hexField(std::string_view token) {
    std::uint32_t value = 0;
    for (const char c : token) {
        if (c >= '0' && c <= '9')
            value = (value << 4) + static_cast<std::uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            value = (value << 4) + static_cast<std::uint32_t>(c - 'A' + 10);
    }
    return value;
}

// Two blanks in a row give an empty token, so later positions still count every blank. The tokens
// are views into the telegram and must not outlive its buffer.
std::vector<std::string_view> splitTokens(std::string_view telegram) {
    std::vector<std::string_view> tokens;
    std::size_t from = 0;
    for (;;) {
        const std::size_t blank = telegram.find(' ', from);
        if (blank == std::string_view::npos) {
            tokens.push_back(telegram.substr(from));
            return tokens;
        }
        tokens.push_back(telegram.substr(from, blank - from));
        from = blank + 1;
    }
}

// The first channel of that name wins. The pointer leads into channels and is void once that
// vector changes or goes away.
const SickChannel* ScanData::channel(std::string_view name) const {
    const auto it = std::find_if(channels.begin(), channels.end(),
                                 [name](const SickChannel& c) { return c.name == name; });
    return it == channels.end() ? nullptr : &*it;
}

TelegramKind telegramKind(std::string_view telegram) {
    const bool answer = startsWith(telegram, "\x02sRA ");
    const bool event = startsWith(telegram, "\x02sSN ");
    if (!answer && !event)
        return TelegramKind::Other;
    // Both prefixes are five characters long, so the command begins at 5. Without a further blank
    // the length is oversized and substr stops at the end, leaving an ETX on the command, which
    // then matches nothing.
    const std::string_view command = telegram.substr(5, telegram.find(' ', 5) - 5);
    if (command == "LMDscandata")
        return TelegramKind::ScanData;
    if (answer && command == "LMPscancfg")
        return TelegramKind::ScanConfiguration;
    return TelegramKind::Other;
}

ScanDataResult parseScanData(std::string_view telegram) {
    if (!telegram.empty() && telegram.back() == 0x03)
        telegram.remove_suffix(1);
    const std::vector<std::string_view> tokens = splitTokens(telegram);
    if (tokens.size() < kMinimumTokens || tokens[1] != "LMDscandata")
        return {std::nullopt, "not a scan telegram"};
    // At least 20 tokens are needed: the encoder count at 18 and the channel count at 19. This
    // also keeps the unsigned subtraction below from wrapping.
    if (tokens.size() <= kEncoderCountToken + 1)
        return {std::nullopt, "the telegram ends before its encoder block"};

    ScanData scan;
    scan.telegramCounter = hexField(tokens[kTelegramCounterToken]);
    scan.scanCounter = hexField(tokens[kScanCounterToken]);
    scan.scanFrequency = hexField(tokens[kScanFrequencyToken]);
    scan.measurementFrequency = hexField(tokens[kMeasurementFrequencyToken]);

    // With 24 tokens at most (24 - 20) / 2 = 2 encoders fit: their pairs take tokens 19 to 22 and
    // the channel count is token 23.
    const std::size_t encoders = hexField(tokens[kEncoderCountToken]);
    // The channel count follows the encoders' position and speed pairs.
    if (encoders > (tokens.size() - kEncoderCountToken - 2) / 2)
        return {std::nullopt, "the telegram announces " + std::to_string(encoders) +
                                  " encoders and ends before them"};
    std::size_t at = kEncoderCountToken + 1;
    for (std::size_t e = 0; e < encoders; ++e, at += 2)
        scan.encoders.push_back({hexField(tokens[at]), hexField(tokens[at + 1])});

    const std::size_t channels = hexField(tokens[at++]);
    for (std::size_t k = 0; k < channels; ++k) {
        if (tokens.size() < at + kChannelHeaderTokens)
            return {std::nullopt, "channel " + std::to_string(k + 1) + " of " + std::to_string(channels) +
                                      " is cut off in its header"};
        SickChannel channel;
        channel.name = std::string(tokens[at]);
        channel.scaleBits = hexField(tokens[at + 1]);
        // The scale token is compared as text, while scaleBits keeps its numeric value.
        channel.multiplier = tokens[at + 1] == kDoubleScale ? 2 : 1;
        // Negative angles arrive as 32-bit two's complement: FFFF3CB0 becomes -50000.
        channel.startAngle = static_cast<std::int32_t>(hexField(tokens[at + 3]));
        channel.angularStep = hexField(tokens[at + 4]);
        const std::size_t count = hexField(tokens[at + 5]);
        // The header check above guarantees that this stays within tokens.size(), so the
        // subtraction in the next test cannot wrap. That test comes before reserve(), so an absurd
        // count never asks for memory.
        at += kChannelHeaderTokens;
        if (count > tokens.size() - at)
            return {std::nullopt, channel.name + " announces " + std::to_string(count) + " values, the telegram holds " +
                                      std::to_string(tokens.size() - at) + " more tokens"};
        channel.values.reserve(count);
        for (std::size_t v = 0; v < count; ++v) {
            // A doubled value beyond 16 bits lies beyond any range the station measures; it is
            // kept as the farthest reading rather than wrapped round to a near one.
            const std::uint64_t value = static_cast<std::uint64_t>(hexField(tokens[at + v])) *
                                        static_cast<std::uint64_t>(channel.multiplier);
            // For example 9C40 is 40000; doubled it is 80000 and is stored as 65535, where a plain
            // cast would give 14464.
            channel.values.push_back(static_cast<std::uint16_t>(std::min<std::uint64_t>(value, 0xFFFF)));
        }
        // Now at the next channel's header; tokens after the last announced channel are not read.
        at += count;
        scan.channels.push_back(std::move(channel));
    }
    return {std::move(scan), {}};
}

// The ETX is not removed here: if it hangs on the stop angle, hexField() skips it. Token 3 is
// passed over.
std::optional<ScanConfiguration> parseScanConfiguration(std::string_view telegram) {
    const std::vector<std::string_view> tokens = splitTokens(telegram);
    if (tokens.size() < 7 || tokens[1] != "LMPscancfg")
        return std::nullopt;
    ScanConfiguration c;
    c.frequency = hexField(tokens[2]);
    c.resolution = hexField(tokens[4]);
    c.startAngle = static_cast<std::int32_t>(hexField(tokens[5]));
    c.stopAngle = static_cast<std::int32_t>(hexField(tokens[6]));
    return c;
}

} // namespace devices::sick
