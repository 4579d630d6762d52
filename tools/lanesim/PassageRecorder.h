#pragma once

#include "tools/lanesim/LaneConfig.h"
#include "tools/lanesim/LaneScanner.h"
#include "tools/lanesim/ScanTiming.h"
#include "tools/lanesim/VehicleModel.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace lanesim {

struct PassageOptions {
    double speed = 1000;    // mm/s, mean
    double speedJitter = 0; // fraction of the mean speed, [0, 1)
    std::uint64_t seed = 1;
    SensorNoise noise;
    double lateralOffset = 0; // mm, vehicle centre line towards +x (the left scanner)
    // The approach and each scanner's phase and clock; drawn from the seed when empty.
    std::optional<PassageTiming> timing;
    // Wall-clock time of the vehicle's entry, for the base name; the current time when empty.
    std::optional<std::time_t> entryTime;
    double startTime = 10.0; // s, time stamp of the first scan (the station's process clock)
};

struct RecordedPassage {
    std::string baseName;  // "Datas//n//RYYYYMMDD_hhmmss$", as the station names it
    std::string basePath;  // outDir + "/" + baseName; the record suffixes follow it
    std::string truthPath; // basePath + "truth.json"
    VehicleTruth truth;
    int leftLines = 0; // scan lines in each record
    int rightLines = 0;
    int frontLines = 0;
    int curtainLines = 0;           // light-curtain frames; only vehicles with a coupling pin
    std::optional<int> pinPosition; // mm, lane position of the pin as the station reports it
    PassageTiming timing;           // as the passage was driven
};

// Builds both side backgrounds from empty-lane scans (also written to outDir/Background/),
// drives the vehicle through the lane and records the passage under outDir/Datas/n/ exactly as
// the station records a live one, then writes the truth file. nullopt with a message when the
// output cannot be written or the station never saw the vehicle come and go.
std::optional<RecordedPassage> recordPassage(const VehicleModel& vehicle, const LaneConfig& lane,
                                             const PassageOptions& options,
                                             const std::string& outDir,
                                             std::string* error = nullptr);

} // namespace lanesim
