#pragma once

#include <string>

namespace replay {

enum class Status { Ok, FileReadFailed, OverSpeed };
std::string statusText(Status status);

struct ReplaySettings {
    int measureType = 0;
    float speedLimit = 1389; // mm/s, "LED/LimitVelocity"
    int front2Start = 30000; // mm
    bool trimmingOff = false; // MeasureStart 1
};

// Speed limit, Front2Start and MeasureStart from the station ini file; a missing file keeps
// the defaults.
void loadStationSettings(const std::string& iniPath, ReplaySettings& settings);

// The passage a record file belongs to.
std::string passageBase(const std::string& recordFile);

struct PassageResult {
    std::string base;
    int measureType = 0;
    Status status = Status::Ok;
    int length = 0; // mm
    int width = 0;  // mm
    int height = 0; // mm
    double leftSpeed = 0;  // mm/s
    double rightSpeed = 0; // mm/s
    int leftProfiles = 0;
    int rightProfiles = 0;
    int absoluteLength = 0; // mm
};

// Reads, filters and measures one passage as the station does after a vehicle left.
PassageResult evaluate(const std::string& base, const ReplaySettings& settings);

} // namespace replay
