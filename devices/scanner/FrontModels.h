#pragma once

// The front scanner models the station drives (section LidarType, key Front of the station's
// ini file), one row of parameters each: what every part that depends on the model reads,
// instead of numbers of its own.

#include "engine/Geometry.h"
#include "engine/States.h"

#include <array>

namespace devices::scanner {

// How a model is reached.
enum class Transport {
    TcpOrSerial, // TCP, or with section Connection Type "SERIAL" a serial line, as the side scanners
    Tcp,
    Udp, // the scanner sends datagrams to a port the station binds on its own address
};

struct FrontModelParameters {
    engine::FrontModel model;
    const char* name;        // in the log and the commissioning check's output
    double angleStepDegrees; // between neighbouring beams
    int points;              // beams of one scan as the station configures or receives it
    int defaultRangeEnd;     // one past the last beam the vehicle is looked for in
    Transport transport;
    double scanPeriod; // s from one scan to the next, where the telegrams do not tell it
    // The front scanners that find the vehicle themselves (SICK LMS, RSL 430): their angle
    // tables (entry i for i angle steps from the vertical) and their background's length.
    int sineEntries = 0;
    int cosineEntries = 0;
    int backgroundPoints = 0;
};

// A ROD4 takes 25 scans a second, and so does an RSL 430, whose datagrams do not say so; a SICK
// LMS tells its scanning frequency in every scan telegram, and this is what it is set up for.
// The SICK LMS is set to 90..185 degrees at 1/6 degree (571 beams) and is looked at over beams
// 0..509, from the vertical up to 84.83 degrees; the RSL 430 sends 901 beams at 0.1 degree and
// is looked at over beams 0..884 by default, up to 88.4 degrees.
inline constexpr std::array<FrontModelParameters, 3> kFrontModels{{
    {engine::FrontModel::Rod4, "ROD4", 0.36, engine::kBeamsPerScan, 510, Transport::TcpOrSerial, 1.0 / 25},
    {engine::FrontModel::SickLms, "SICK LMS", 1.0 / 6, 571, 510, Transport::Tcp, 1.0 / 25, 600, 570, 510},
    {engine::FrontModel::Rsl430, "RSL 430", 0.1, 901, 885, Transport::Udp, 1.0 / 25, 1800, 900, 900},
}};

// The row of a model by its value in the ini file; null for a value that selects no front
// scanner (1 and anything unknown).
constexpr const FrontModelParameters* frontModelParameters(int model) {
    for (const FrontModelParameters& p : kFrontModels)
        if (static_cast<int>(p.model) == model)
            return &p;
    return nullptr;
}

constexpr const FrontModelParameters& frontModelParameters(engine::FrontModel model) {
    return *frontModelParameters(static_cast<int>(model));
}

} // namespace devices::scanner
