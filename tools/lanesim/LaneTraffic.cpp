#include "tools/lanesim/LaneTraffic.h"

#include "tools/lanesim/ScanTiming.h"

#include <algorithm>
#include <cmath>

namespace lanesim {

LaneTraffic::LaneTraffic(double sidePlane, const TrafficRules& rules)
    : sidePlane_(sidePlane), rules_(rules) {}

bool LaneTraffic::enqueue(const VehicleModel& vehicle, double speed) {
    if (!(speed > 0) || !std::isfinite(speed))
        return false;
    Driven driven;
    driven.model = vehicle;
    driven.speed = speed;
    driven.truth = computeTruth(vehicle.boxes);
    queue_.push_back(std::move(driven));
    return true;
}

double LaneTraffic::frontAt(const Driven& vehicle, double seconds) const {
    return sidePlane_ + vehicle.arrival.approach - vehicle.speed * (seconds - vehicle.startTime);
}

double LaneTraffic::leaveTime(const Driven& vehicle) const {
    // Distances the front face travels from its entry until the rear reaches the side plane.
    const double toRearAtPlane = vehicle.arrival.approach + vehicle.truth.length;
    const double rearCleared =
        vehicle.startTime + (toRearAtPlane + rules_.clearance) / vehicle.speed;
    const double rearGoneLongEnough =
        vehicle.startTime + toRearAtPlane / vehicle.speed + rules_.leaveSeconds;
    return std::max(rearCleared, rearGoneLongEnough);
}

TrafficEvent LaneTraffic::event(TrafficEvent::Kind kind, const Driven& vehicle) const {
    TrafficEvent e;
    e.kind = kind;
    e.number = vehicle.number;
    e.time = time_;
    e.code = vehicle.model.code;
    e.name = vehicle.model.name;
    e.measureType = vehicle.model.measureType;
    e.speed = vehicle.speed;
    e.truth = vehicle.truth;
    e.curbWeight = vehicle.model.curbWeight;
    e.arrival = vehicle.arrival;
    // The pin stands in the side plane (where the light curtain is) when the front face is
    // pinOffset short of it.
    if (vehicle.truth.pinOffset)
        e.pinPosition = static_cast<int>(sidePlane_) - *vehicle.truth.pinOffset;
    return e;
}

void LaneTraffic::advanceTo(double seconds, std::vector<TrafficEvent>& events) {
    time_ = std::max(time_, seconds);
    if (current_ && time_ >= leaveTime(*current_)) {
        events.push_back(event(TrafficEvent::Kind::Left, *current_));
        current_.reset();
        ++departed_;
    }
    // A vehicle that enters now cannot leave at the same time (its speed is finite), so one
    // entry per call is all there can be.
    if (!current_ && time_ >= rules_.emptySeconds && !queue_.empty()) {
        current_ = std::move(queue_.front());
        queue_.pop_front();
        current_->number = ++started_;
        current_->arrival = rules_.arrivalSeed ? drawArrival(*rules_.arrivalSeed, current_->number)
                                               : rules_.arrival;
        // The lane scans on the front scanner's clock, so the entry falls on a front scan; the
        // vehicle set off that scan's phase earlier.
        current_->startTime = time_ - current_->arrival.frontPhase * rules_.scanPeriod;
        events.push_back(event(TrafficEvent::Kind::Entered, *current_));
    }
}

std::optional<VehiclePlacement> LaneTraffic::placement() const {
    if (!current_)
        return std::nullopt;
    return VehiclePlacement{current_->model.boxes, frontAt(*current_, time_), 0};
}

std::optional<VehiclePlacement> LaneTraffic::placementAt(double seconds) const {
    if (!current_)
        return std::nullopt;
    return VehiclePlacement{current_->model.boxes, frontAt(*current_, seconds), 0};
}

std::optional<LaneOccupant> LaneTraffic::occupant() const {
    if (!current_)
        return std::nullopt;
    return LaneOccupant{current_->model.code, current_->number, frontAt(*current_, time_),
                        current_->speed, current_->model.curbWeight};
}

} // namespace lanesim
