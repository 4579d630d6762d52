#pragma once

// What the station does with every scan of a live passage, reduced to what ends up on disk:
// the front unit's lane position, the side units' object tests, the presence logic and the
// three record files of the passage.

#include "engine/Calibration.h"
#include "engine/PositionHistory.h"
#include "engine/Presence.h"
#include "engine/RecordFiles.h"
#include "engine/ScanSteps.h"
#include "tools/lanesim/LaneScanner.h"

#include <functional>
#include <string>
#include <vector>

namespace lanesim {

class LiveStation {
public:
    // Called at the rising edge; returns the passage base path the records are opened under.
    using EntryNamer = std::function<std::string()>;

    enum class Step {
        Waiting,   // no vehicle yet
        Recording, // vehicle present, records open
        Finished,  // the vehicle has left; records closed
        Failed,    // a record file could not be opened (error() tells which)
    };

    // With recordCurtain the light-curtain reader records "Pin.rec" as well (the station does
    // so for trailers while the pin position is measured).
    LiveStation(const engine::LaneCalibration& calibration, std::vector<int> leftBackground,
                std::vector<int> rightBackground, EntryNamer namer, bool recordCurtain = false);

    // One scan of the three scanners taken at timeStamp (s). After Finished or Failed further
    // scans change nothing.
    Step process(const LaneScan& scan, double timeStamp);
    // One scanner's scan alone, for scanners on clocks of their own: the front scanner's (with
    // the light-curtain frame) or a side scanner's. A side scan takes the lane position at its
    // own time stamp from the front scanner's recent positions, as the station's side units do.
    Step processFront(const std::vector<std::uint16_t>& ranges,
                      const std::vector<std::uint8_t>& curtain, double timeStamp);
    Step processSide(bool isLeft, const std::vector<std::uint16_t>& ranges, double timeStamp);

    Step step() const { return step_; }
    int distance() const { return front_.distance; } // mm, the front unit's lane position
    const std::string& basePath() const { return basePath_; }
    const std::string& error() const { return error_; }
    int leftLines() const { return leftLines_; }
    int rightLines() const { return rightLines_; }
    int frontLines() const { return frontLines_; }
    int curtainLines() const { return curtainLines_; }

private:
    bool frontScan(const std::vector<std::uint16_t>& ranges, double timeStamp);
    void recordFront(bool frontFound, const std::vector<std::uint16_t>& ranges,
                     const std::vector<std::uint8_t>& curtain, double timeStamp);
    bool sideScan(bool isLeft, const std::vector<std::uint16_t>& ranges, double timeStamp);
    bool openRecords();
    void closeRecords();

    engine::LaneCalibration cal_;
    std::vector<int> leftBackground_;
    std::vector<int> rightBackground_;
    std::vector<int> watchArea_;
    EntryNamer namer_;
    engine::PresenceTracker presence_;
    engine::RecordWriter leftRecord_;
    engine::RecordWriter rightRecord_;
    engine::RecordWriter frontRecord_;
    engine::RecordWriter curtainRecord_;
    bool recordCurtain_ = false;
    Step step_ = Step::Waiting;
    engine::FrontPosition front_; // distance 0 until the front unit first finds the vehicle
    engine::PositionHistory history_;
    std::vector<engine::ScanPoint> points_;
    engine::SideProfile profile_;
    std::string basePath_;
    std::string error_;
    int leftLines_ = 0;
    int rightLines_ = 0;
    int frontLines_ = 0;
    int curtainLines_ = 0;
};

} // namespace lanesim
