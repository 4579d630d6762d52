#include "devices/LaneUnits.h"

#include "devices/rod4/ROD4Scanner.h"
#include "devices/rod4/ROD4ScannerFront.h"
#include "engine/DisconnectedDevices.h"

namespace devices {

namespace {

std::unique_ptr<engine::FrontScannerUnit> makeFrontUnit(const engine::StationConfig& config,
                                                       const link::ConnectionFactory& factory) {
    using engine::FrontModel;
    switch (static_cast<FrontModel>(config.frontModel)) {
    case FrontModel::Rod4:
        return std::make_unique<ROD4ScannerFront>(factory);
    case FrontModel::SerialRod4:
        return std::make_unique<engine::DisconnectedFrontUnit>(
            "model 1 (serial ROD4, section LidarType, Front) has no link in this build");
    case FrontModel::SickLms:
        return std::make_unique<engine::DisconnectedFrontUnit>(
            "model 2 (SICK LMS, section LidarType, Front) has no link in this build");
    case FrontModel::Rsl430:
        return std::make_unique<engine::DisconnectedFrontUnit>(
            "model 3 (RSL 430, section LidarType, Front) has no link in this build");
    }
    return std::make_unique<engine::DisconnectedFrontUnit>(
        "section LidarType, Front = " + std::to_string(config.frontModel) + " selects no scanner");
}

} // namespace

engine::EngineUnits makeLaneUnits(const engine::StationConfig& config, link::ConnectionFactory factory) {
    engine::EngineUnits u;
    u.left = std::make_unique<ROD4Scanner>(factory);
    u.right = std::make_unique<ROD4Scanner>(factory);
    u.front = makeFrontUnit(config, factory);
    // The pin-position sensor's serial reader comes with the instruments; until then the
    // fallback to it finds no sensor.
    u.pinSensor = std::make_unique<engine::DisconnectedPinSensor>();
    return u;
}

} // namespace devices
