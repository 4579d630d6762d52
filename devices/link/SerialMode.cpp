/*
 * Splits a mode text at its commas, trims the fields and checks them one by one, so the caller
 * gets complete settings or nothing. Each helper returns nothing for a field it cannot take as a
 * whole, which lets the parser use the parity test to find the order of the two middle fields as
 * well.
 */
#include "devices/link/SerialMode.h"

#include <cctype>
#include <charconv>
#include <string>
#include <vector>

namespace devices::link {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// The number must fill the whole field: "8x", "+8", an empty field and a value too large for int
// all give nothing.
std::optional<int> wholeNumber(std::string_view s) {
    int value = 0;
    const auto [end, code] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (code != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

std::optional<Parity> parityLetter(std::string_view s) {
    if (s.size() != 1)
        return std::nullopt;
    switch (std::tolower(static_cast<unsigned char>(s[0]))) {
    case 'n': return Parity::None;
    case 'o': return Parity::Odd;
    case 'e': return Parity::Even;
    case 'm': return Parity::Mark;
    case 's': return Parity::Space;
    default: return std::nullopt;
    }
}

} // namespace

std::optional<SerialLineSettings> parseSerialMode(std::string_view mode) {
    std::vector<std::string_view> fields;
    for (std::size_t from = 0;;) {
        const std::size_t comma = mode.find(',', from);
        // At the last field npos serves as the length and takes the rest of the text. Empty fields
        // are kept, so "9600,,1" still counts three and fails the check for four.
        fields.push_back(trimmed(mode.substr(from, comma == std::string_view::npos ? comma : comma - from)));
        if (comma == std::string_view::npos)
            break;
        from = comma + 1;
    }
    if (fields.size() != 4)
        return std::nullopt;

    SerialLineSettings s;
    const auto baud = wholeNumber(fields[0]);
    if (!baud || *baud <= 0)
        return std::nullopt;
    s.baudRate = *baud;

    // Data bits and parity in either order.
    std::string_view dataField = fields[1], parityField = fields[2];
    // "9600,n,8,1" has its letter in the second field, so the two are swapped; "9600,8,n,1" keeps
    // the order set above.
    if (parityLetter(fields[1])) {
        dataField = fields[2];
        parityField = fields[1];
    }
    const auto data = wholeNumber(dataField);
    const auto parity = parityLetter(parityField);
    if (!data || *data < 5 || *data > 8 || !parity)
        return std::nullopt;
    s.dataBits = *data;
    s.parity = *parity;

    if (fields[3] == "1")
        s.stopBits = StopBits::One;
    else if (fields[3] == "1.5")
        s.stopBits = StopBits::OneAndHalf;
    else if (fields[3] == "2")
        s.stopBits = StopBits::Two;
    else
        return std::nullopt;
    return s;
}

} // namespace devices::link
