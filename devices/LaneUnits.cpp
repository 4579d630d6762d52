/*
 * Builds the engine's units and hands them over as engine types, so the choice of concrete device
 * classes stays here. One connection factory serves both side units and a ROD4 front, while the
 * sensor front receives only its model number.
 */
#include "devices/LaneUnits.h"

#include "devices/SensorFrontUnit.h"
#include "devices/instruments/PinSensorReader.h"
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
    case FrontModel::SickLms:
    case FrontModel::Rsl430:
        return std::make_unique<SensorFrontUnit>(static_cast<FrontModel>(config.frontModel));
    }
    // Reached when the configured number matches no case above, since the cast accepts integers
    // outside the enumeration. The caller therefore gets a front unit object rather than null, and
    // its text names the setting to correct.
    return std::make_unique<engine::DisconnectedFrontUnit>(
        "section LidarType, Front = " + std::to_string(config.frontModel) + " selects no scanner");
}

} // namespace

engine::EngineUnits makeLaneUnits(const engine::StationConfig& config, link::ConnectionFactory factory) {
    engine::EngineUnits u;
    u.left = std::make_unique<ROD4Scanner>(factory);
    u.right = std::make_unique<ROD4Scanner>(factory);
    u.front = makeFrontUnit(config, factory);
    // The engine starts the pin-position sensor only when no front scanner works.
    u.pinSensor = std::make_unique<instruments::PinSensorReader>(config.pinSensor,
                                                                 link::iniPortPaths(config.iniPath));
    return u;
}

} // namespace devices
