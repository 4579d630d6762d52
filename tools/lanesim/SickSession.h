#pragma once

// One simulated SICK LMS's side of the station's conversation, bytes in and bytes out: it
// answers the configuration telegrams (login, output range, store, run, subscription) and, while
// subscribed, turns every scan into an "sSN LMDscandata" telegram of the configured output
// range with a DIST1 and an RSSI1 channel and one encoder. No I/O.

#include "tools/lanesim/SickWire.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lanesim {

struct SickSessionSetup {
    std::string password = "9C1B03DE"; // the scanner's access password (level 03)
    bool doubledScale = true;          // DIST1 sent with scale factor 2.0
};

class SickSession {
public:
    explicit SickSession(SickSessionSetup setup = {}) : setup_(std::move(setup)) {}

    // Framed answers to every command completed by these bytes.
    std::string receive(std::string_view bytes);

    // One scan of the whole field (kSickFieldBeams ranges in mm, 0 for no echo) and the lane's
    // encoder position (mm). The telegram when subscribed, else nothing; every call is a scan.
    std::string scan(std::span<const std::uint16_t> field, std::uint32_t encoderPosition);

    bool loggedIn() const { return loggedIn_; }
    bool subscribed() const { return subscribed_; }
    int firstBeam() const { return firstBeam_; }
    int beamCount() const { return beamCount_; }
    int beamStride() const { return stride_; }

private:
    std::string answer(std::string_view command);

    SickSessionSetup setup_;
    std::string pending_;
    bool loggedIn_ = false;
    bool subscribed_ = false;
    // The output range in field beams; the scanner's own default is its whole field.
    int firstBeam_ = 0;
    int beamCount_ = 1141;
    int stride_ = 1;
    std::uint32_t telegrams_ = 0;
    std::uint32_t scans_ = 0;
};

} // namespace lanesim
