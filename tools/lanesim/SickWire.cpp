/*
 * Incoming bytes are collected in a buffer owned by the caller until a command is complete, so a
 * command may arrive in pieces. Outgoing scans become one line of blank-separated tokens, wrapped
 * by framed().
 */
#include "tools/lanesim/SickWire.h"

#include <cstdio>

namespace lanesim::sickwire {

namespace {
constexpr std::size_t kMaxCommand = 4096;
}

std::vector<std::string> cutCommands(std::string& pending, std::string_view bytes) {
    std::vector<std::string> commands;
    for (const char c : bytes) {
        if (c == kStx) {
            // The stored STX marks that a command is open, so an empty buffer means "outside a
            // command". A second STX discards the unfinished command and starts afresh.
            pending.assign(1, kStx);
        } else if (!pending.empty() && c == kEtx) {
            commands.push_back(pending.substr(1));
            pending.clear();
        } else if (!pending.empty()) {
            pending += c;
            // The size includes the STX. Once cleared, the rest of the overlong command is skipped
            // until the next STX.
            if (pending.size() > kMaxCommand)
                pending.clear();
        }
    }
    return commands;
}

std::string framed(std::string_view text) {
    std::string out(1, kStx);
    out += text;
    out += kEtx;
    return out;
}

std::string hex(std::uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%X", value);
    return buffer;
}

// Tokens have no labels, so their order is the format, and each count must match the entries after
// it. A negative start angle goes out as two's complement: -50000 becomes FFFF3CB0.
std::string scanTelegram(const ScanTelegram& scan) {
    std::string t = "sSN LMDscandata 1 1 " + hex(scan.serial) + " 0 0 " + hex(scan.telegramCounter) + ' ' +
                    hex(scan.scanCounter) + ' ' + hex(scan.microsSinceStart) + ' ' + hex(scan.microsSinceStart + 400) +
                    " 0 0 0 0 0 " + hex(scan.scanFrequency) + ' ' + hex(scan.measurementFrequency) + ' ' +
                    hex(static_cast<std::uint32_t>(scan.encoders.size()));
    for (const auto& [position, speed] : scan.encoders)
        t += ' ' + hex(position) + ' ' + hex(speed);
    t += ' ' + hex(static_cast<std::uint32_t>(scan.channels.size()));
    for (const Channel& c : scan.channels) {
        // The scale factor is an IEEE single: 1.0 = 3F800000, 2.0 = 40000000.
        t += ' ' + c.name + (c.doubled ? " 40000000" : " 3F800000") + " 00000000 " +
             hex(static_cast<std::uint32_t>(c.startAngle)) + ' ' + hex(c.angularStep) + ' ' +
             hex(static_cast<std::uint32_t>(c.values.size()));
        // Halving drops the lowest bit: 3001 is sent as 1500 and reads back as 3000.
        for (const std::uint32_t v : c.values)
            t += ' ' + hex(c.doubled ? v / 2 : v);
    }
    // No 8-bit channels, position, name, comment, time or events.
    t += " 0 0 0 0 0 0";
    return framed(t);
}

} // namespace lanesim::sickwire
