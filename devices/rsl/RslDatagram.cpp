/*
 * Turns scanner datagrams into one array of distances per scan. RslScanAssembler::add parses each
 * datagram, turns away other telegram types and wrong value counts, then compares scan numbers to
 * tell whether the values open a newer scan, complete the current one or come too late. Only
 * datagrams that open or complete a scan are copied, so a refused one leaves the collected values
 * as they were.
 */
#include "devices/rsl/RslDatagram.h"

namespace devices::rsl {

namespace {
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
} // namespace

std::optional<RslDatagram> parseRslDatagram(std::span<const std::uint8_t> bytes, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<RslDatagram> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    if (bytes.size() < kHeaderBytes)
        return fail("a datagram of " + std::to_string(bytes.size()) + " bytes is shorter than its header");
    RslDatagram d;
    d.length = le32(bytes, 0);
    d.type = le16(bytes, 12);
    d.part = le16(bytes, 14);
    d.scanNumber = le32(bytes, 16);
    // The lower bound keeps the unsigned subtraction below from wrapping round. Bytes beyond the
    // announced length are tolerated and stay out of the payload.
    if (d.length < kHeaderBytes || d.length > bytes.size())
        return fail("the datagram announces " + std::to_string(d.length) + " bytes and holds " +
                    std::to_string(bytes.size()));
    // A view into the caller's bytes, which must outlive it. A length of 1000 gives 980 bytes,
    // that is 490 values.
    d.payload = bytes.subspan(kHeaderBytes, d.length - kHeaderBytes);
    return d;
}

void RslScanAssembler::copy(const RslDatagram& d) {
    // Part 1 fills entries 490 to 900, behind part 0 in 0 to 489.
    const std::size_t at = d.part == 1 ? kPart0Values : 0;
    const std::size_t count = static_cast<std::size_t>(d.valueCount());
    for (std::size_t k = 0; k < count && at + k < values_.size(); ++k)
        values_[at + k] = le16(d.payload, 2 * k);
}

RslScanAssembler::Outcome RslScanAssembler::add(std::span<const std::uint8_t> datagram) {
    const auto d = parseRslDatagram(datagram, &error_);
    if (!d)
        return Outcome::Malformed;
    if (d->type != kMeasurementType)
        return Outcome::Ignored;
    if (d->valueCount() != expectedValues(d->part)) {
        settingErrorCode_ = d->part == 1 ? 1 : 0;
        error_ = "part " + std::to_string(d->part) + " carries " + std::to_string(d->valueCount()) + " values, not " +
                 std::to_string(expectedValues(d->part));
        return Outcome::SettingError;
    }
    if (d->scanNumber == lastScanNumber_) {
        copy(*d);
        return Outcome::Completed;
    }
    if (d->scanNumber < lastScanNumber_)
        return Outcome::Stale;
    // A newer number gives up the previous scan, even if its second part never came.
    lastScanNumber_ = d->scanNumber;
    copy(*d);
    return Outcome::Started;
}

} // namespace devices::rsl
