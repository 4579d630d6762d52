#pragma once

// One scan as profilon-scan prints it: a JSON object on one line.

#include <QJsonObject>

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace scancheck {

struct ScanLine {
    std::string scanner;   // "left", "right", "front"
    std::string model;     // "ROD4", "SICK LMS", "RSL 430"
    long scanNumber = 0;   // as the scanner counts
    int windowStart = 0;   // the beams the station evaluates: start .. end - 1
    int windowEnd = 0;
    std::vector<std::uint16_t> ranges; // mm, every beam the scanner sent
    std::vector<std::pair<std::uint32_t, std::uint32_t>> encoders; // position, speed
    std::vector<std::uint16_t> rssi;
    bool hasEncodersAndRssi = false; // the model reports them (SICK LMS)
};

QJsonObject toJson(const ScanLine& line);

} // namespace scancheck
