/*
 * Builds the set of units the engine drives from the station's configuration. Only the front unit
 * depends on the configured model; no connect() is called here, and the caller owns the result.
 */
#include "devices/LaneUnits.h"

#include "devices/SensorFrontUnit.h"
#include "devices/instruments/PinSensorReader.h"
#include "devices/rod4/ROD4Scanner.h"
#include "devices/rod4/ROD4ScannerFront.h"
#include "devices/scanner/FrontModels.h"
#include "engine/DisconnectedDevices.h"

namespace devices {

namespace {

std::unique_ptr<engine::FrontScannerUnit> makeFrontUnit(const engine::StationConfig& config,
                                                       const link::ConnectionFactory& factory) {
    const scanner::FrontModelParameters* model = scanner::frontModelParameters(config.frontModel);
    // An unknown model number still yields a unit, one that carries the reason as text, so the
    // front pointer is not null.
    if (model == nullptr)
        return std::make_unique<engine::DisconnectedFrontUnit>(
            "section LidarType, Front = " + std::to_string(config.frontModel) + " selects no scanner");
    // The ROD4 is read beam by beam; the other models find the vehicle themselves.
    if (model->model == engine::FrontModel::Rod4)
        return std::make_unique<ROD4ScannerFront>(factory);
    // The factory is not passed on: SensorFrontUnit chooses its own connection in connectLink(),
    // so a caller's factory has no effect on these models.
    return std::make_unique<SensorFrontUnit>(model->model);
}

} // namespace

engine::EngineUnits makeLaneUnits(const engine::StationConfig& config, link::ConnectionFactory factory) {
    engine::EngineUnits u;
    // Copied rather than moved, because the same factory is needed again below.
    u.left = std::make_unique<ROD4Scanner>(factory);
    u.right = std::make_unique<ROD4Scanner>(factory);
    u.front = makeFrontUnit(config, factory);
    // The engine starts the pin-position sensor only when no front scanner works.
    u.pinSensor = std::make_unique<instruments::PinSensorReader>(config.pinSensor,
                                                                 link::iniPortPaths(config.iniPath));
    return u;
}

} // namespace devices
