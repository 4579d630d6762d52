#pragma once

// The traffic of a live lane: which vehicle stands where at a given time. The lane stays empty
// for a while (the station builds its background from the empty lane), then drives the queued
// vehicles through it one after another. Pure: time goes in, placements and announcements come
// out.

#include "tools/lanesim/LaneScanner.h"
#include "tools/lanesim/ScanTiming.h"
#include "tools/lanesim/VehicleModel.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace lanesim {

struct TrafficRules {
    // s from the lane's start without any vehicle: the station's side units average 10 s of
    // empty lane for their background after their start sequence.
    double emptySeconds = 12;
    // A vehicle's front face is `approach` mm before the side plane frontPhase of a scan before
    // the scan on which it enters (ScanTiming.h, Arrival).
    Arrival arrival;
    // A vehicle leaves the lane (and the next one may enter) once its rear is clearance mm beyond
    // the side plane and at least leaveSeconds have passed since the rear crossed it: the station
    // needs 29 empty scans (1.16 s) to see a vehicle gone.
    double clearance = 3000; // mm
    double leaveSeconds = 2; // s
    // When set, every vehicle arrives as drawn from this seed and its number (drawArrival)
    // instead of at `arrival`, so passages cross the side plane at any phase of the scans.
    std::optional<std::uint64_t> arrivalSeed;
    // s, the front scanner's scan period: the lane's scans, and so the entries, fall on its clock.
    double scanPeriod = kScanPeriod;
};

struct TrafficEvent {
    enum class Kind { Entered, Left };
    Kind kind = Kind::Entered;
    int number = 0;   // 1 for the first vehicle of the run
    double time = 0;  // s since the lane started
    std::string code; // catalogue code
    std::string name;
    int measureType = 0;
    double speed = 0; // mm/s
    VehicleTruth truth;
    std::optional<int> pinPosition; // mm, lane position the station reports for the coupling pin
    int curbWeight = 0;             // kg
    Arrival arrival;                // the front face's approach and when (ScanTiming.h)
};

// The vehicle in the lane.
struct LaneOccupant {
    std::string code;
    int number = 0;
    double frontPosition = 0; // mm, lane position of the front face
    double speed = 0;         // mm/s
    int curbWeight = 0;       // kg
};

class LaneTraffic {
public:
    // sidePlane: lane position of the side scanners' plane (Front2Start), mm.
    explicit LaneTraffic(double sidePlane, const TrafficRules& rules = {});

    // Queues a copy of the vehicle to drive at speed mm/s; false (nothing queued) unless the
    // speed is positive and finite.
    bool enqueue(const VehicleModel& vehicle, double speed);

    // Moves the lane on to `seconds` (an earlier time leaves it where it is) and appends what
    // happened: a Left before the Entered of the next vehicle at the same time. Departures and
    // entries happen at the times the lane is advanced to, i.e. on scans.
    void advanceTo(double seconds, std::vector<TrafficEvent>& events);

    // The vehicle as the scanners see it now; its boxes live as long as it is in the lane.
    std::optional<VehiclePlacement> placement() const;
    // The vehicle in the lane now as it stands `seconds` after the lane's start (a scanner on a
    // clock of its own scans between the lane's steps); entries and departures wait for the
    // next advanceTo.
    std::optional<VehiclePlacement> placementAt(double seconds) const;
    std::optional<LaneOccupant> occupant() const;

    double time() const { return time_; }
    double scanPeriod() const { return rules_.scanPeriod; }
    int started() const { return started_; }
    int departed() const { return departed_; }
    int queued() const { return static_cast<int>(queue_.size()); }

private:
    struct Driven {
        VehicleModel model;
        double speed = 0;
        VehicleTruth truth;
        int number = 0;
        double startTime = 0; // s, when the front face was `arrival.approach` before the plane
        Arrival arrival;
    };

    double frontAt(const Driven& vehicle, double seconds) const;
    double leaveTime(const Driven& vehicle) const;
    TrafficEvent event(TrafficEvent::Kind kind, const Driven& vehicle) const;

    double sidePlane_;
    TrafficRules rules_;
    std::deque<Driven> queue_;
    std::optional<Driven> current_;
    double time_ = 0;
    int started_ = 0;
    int departed_ = 0;
};

} // namespace lanesim
