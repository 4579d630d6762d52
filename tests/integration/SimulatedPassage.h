#pragma once

// Records catalogue vehicles through the simulated lane for the integration tests.

#include "tools/lanesim/Catalogue.h"
#include "tools/lanesim/LaneConfig.h"
#include "tools/lanesim/PassageRecorder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace integration {

struct SimulatedLane {
    lanesim::Catalogue catalogue;
    lanesim::LaneConfig lane;

    static const SimulatedLane& instance() {
        static const SimulatedLane shared = [] {
            std::string error;
            auto catalogue = lanesim::Catalogue::load(lanesim::defaultCataloguePath(), &error);
            auto lane = lanesim::loadLaneConfig(lanesim::defaultLaneIniPath(), &error);
            if (!catalogue || !lane)
                throw std::runtime_error("simulated lane unavailable: " + error);
            return SimulatedLane{std::move(*catalogue), std::move(*lane)};
        }();
        return shared;
    }

    // Drives the vehicle through at the speed (mm/s) and returns the recorded passage.
    lanesim::RecordedPassage record(const lanesim::VehicleModel& vehicle, double speed,
                                    const QTemporaryDir& dir, std::uint64_t seed = 7) const {
        lanesim::PassageOptions options;
        options.speed = speed;
        options.seed = seed;
        std::string error;
        auto passage = lanesim::recordPassage(vehicle, lane, options, dir.path().toStdString(), &error);
        if (!passage)
            throw std::runtime_error("recording " + vehicle.code + " failed: " + error);
        return *passage;
    }
};

// The limits a new vehicle is judged by: an error passes within 50 mm or within 1 %.
inline bool withinNewVehicleLimits(double measured, double truth) {
    const double error = std::abs(measured - truth);
    return error <= 50 || error <= 0.01 * std::abs(truth);
}

} // namespace integration
