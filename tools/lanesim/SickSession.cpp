/*
 * Received bytes are cut into commands, and each command's answer is framed and joined to the
 * reply. The commands change the session's state (login, beam range, subscription), and scan()
 * reads the range and subscription to build its telegram. Setting the output range and storing it
 * need an earlier successful login; starting and subscribing do not.
 */
#include "tools/lanesim/SickSession.h"

#include "tools/lanesim/FrontSensors.h"

#include <cmath>
#include <sstream>
#include <vector>

namespace lanesim {

namespace {
std::vector<std::string> words(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// Succeeds only when the whole token is a number: "683" gives 1667, while "68G" stops early and
// fails. stol throws on text without digits and on overflow, which also ends as false. After a
// failure value may already hold a partial result.
bool parseHex(const std::string& text, long& value) {
    try {
        std::size_t used = 0;
        value = std::stol(text, &used, 16);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

// A reflectivity that falls with the range, as a matt surface's echo does.
std::uint32_t signalStrength(std::uint16_t range) {
    if (range == 0)
        return 0;
    // The strength loses 1 for each 300 mm: 3000 mm gives 240, 30000 mm gives 150.
    return static_cast<std::uint32_t>(std::max(20.0, 250.0 - range / 300.0));
}
} // namespace

std::string SickSession::receive(std::string_view bytes) {
    std::string out;
    for (const std::string& command : sickwire::cutCommands(pending_, bytes))
        out += sickwire::framed(answer(command));
    return out;
}

std::string SickSession::answer(std::string_view command) {
    const std::vector<std::string> w = words(command);
    if (w.size() >= 2 && w[0] == "sMN" && w[1] == "SetAccessMode") {
        // Reassigned on each attempt, so a wrong password also ends an earlier login.
        loggedIn_ = w.size() == 4 && w[2] == "03" && w[3] == setup_.password;
        return loggedIn_ ? "sAN SetAccessMode 1" : "sAN SetAccessMode 0";
    }
    if (w.size() >= 2 && w[0] == "sWN" && w[1] == "LMPoutputRange") {
        long range = 0, step = 0, start = 0, stop = 0;
        if (!loggedIn_)
            return "sFA 6"; // access denied
        // Checked before any member is written, so a refused command leaves the previous range in
        // force.
        if (w.size() != 6 || !parseHex(w[2], range) || !parseHex(w[3], step) || !parseHex(w[4], start) ||
            !parseHex(w[5], stop) || step <= 0 || start < kSickFieldStart || stop > kSickFieldStop || start > stop)
            return "sFA 3"; // parameter out of range
        // Beams lie 1/6 degree apart, in units of 1/10000 degree. The division is not whole, so
        // the results below are rounded: a step of 1667 gives stride 1, and 3333 gives stride 2.
        const double beam = 10000.0 / 6.0;
        stride_ = std::max(1, static_cast<int>(std::lround(step / beam)));
        firstBeam_ = static_cast<int>(std::lround((start - kSickFieldStart) / beam));
        const int last = static_cast<int>(std::lround((stop - kSickFieldStart) / beam));
        // Both ends count: beams 0 to 1140 with stride 2 make 571. If the stride does not meet the
        // last beam, the range ends at the beam before it.
        beamCount_ = (last - firstBeam_) / stride_ + 1;
        return "sWA LMPoutputRange";
    }
    if (w.size() == 2 && w[0] == "sMN" && w[1] == "mEEwriteall")
        return loggedIn_ ? "sAN mEEwriteall 1" : "sFA 6";
    if (w.size() == 2 && w[0] == "sMN" && w[1] == "Run")
        return "sAN Run 1";
    if (w.size() == 3 && w[0] == "sEN" && w[1] == "LMDscandata" && (w[2] == "0" || w[2] == "1")) {
        subscribed_ = w[2] == "1";
        return "sEA LMDscandata " + w[2];
    }
    if (w.size() == 2 && w[0] == "sRN" && w[1] == "LMPscancfg")
        return "sRA LMPscancfg 9C4 1 " + sickwire::hex(1667) + " " +
               sickwire::hex(static_cast<std::uint32_t>(kSickFieldStart)) + " " + sickwire::hex(kSickFieldStop);
    return "sFA 1"; // unknown command
}

std::string SickSession::scan(std::span<const std::uint16_t> field, std::uint32_t encoderPosition) {
    ++scans_;
    if (!subscribed_)
        return {};
    sickwire::ScanTelegram t;
    // Counts only telegrams built, while scans_ also advances without a subscription, so the two
    // counters drift apart.
    t.telegramCounter = ++telegrams_;
    t.scanCounter = scans_;
    // 40000 microseconds a scan matches 25 Hz. The 32-bit product wraps after 107374 scans, about
    // 71 minutes.
    t.microsSinceStart = scans_ * 40000u;
    t.encoders.push_back({encoderPosition, 1});
    sickwire::Channel dist{"DIST1", setup_.doubledScale,
                           static_cast<std::int32_t>(std::lround(sickBeamAngle(firstBeam_))),
                           static_cast<std::uint32_t>(std::lround(stride_ * 10000.0 / 6.0)), {}};
    sickwire::Channel rssi{"RSSI1", false, dist.startAngle, dist.angularStep, {}};
    for (int k = 0; k < beamCount_; ++k) {
        const std::size_t beam = static_cast<std::size_t>(firstBeam_ + k * stride_);
        // A field shorter than the configured range is filled up with "no echo", so both channels
        // still carry beamCount_ values.
        const std::uint16_t range = beam < field.size() ? field[beam] : 0;
        dist.values.push_back(range);
        rssi.values.push_back(signalStrength(range));
    }
    t.channels = {std::move(dist), std::move(rssi)};
    return sickwire::scanTelegram(t);
}

} // namespace lanesim
