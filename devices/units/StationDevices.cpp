#include "devices/units/StationDevices.h"

#include "devices/units/ROD4Scanner.h"
#include "devices/units/ROD4ScannerFront.h"
#include "engine/DisconnectedDevices.h"

namespace devices {

engine::EngineDevices laneDevices(const std::string& iniPath, ConnectionFactory factory) {
    engine::EngineDevices d;
    d.left = std::make_unique<ROD4Scanner>(iniPath, factory);
    d.right = std::make_unique<ROD4Scanner>(iniPath, factory);
    d.front = std::make_unique<ROD4ScannerFront>(iniPath, factory);
    // The pin-position sensor's serial reader comes with the instruments; until then the
    // fallback to it finds no sensor.
    d.pinSensor = std::make_unique<engine::DisconnectedPinSensor>();
    return d;
}

} // namespace devices
