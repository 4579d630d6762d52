#pragma once

// The pin-position distance sensor as the engine's position source when no front scanner
// works: a thread reads the sensor's distance texts and keeps the latest position.

#include "devices/UnitThread.h"
#include "devices/instruments/PinSensorText.h"
#include "devices/link/SerialPort.h"
#include "engine/Devices.h"
#include "engine/StationConfig.h"

#include <atomic>
#include <memory>

namespace devices::instruments {

class PinSensorReader : public engine::PinPositionSensor {
public:
    PinSensorReader(engine::InstrumentPortConfig port, link::PortPathResolver paths);
    ~PinSensorReader() override;

    // Opens the sensor's port and starts reading; false when the port cannot be opened.
    bool start() override;
    // Ends the reading thread, which closes the port.
    void stop() override;

    int distance() const override { return position_; }
    // While its port is open.
    bool isActive() const override { return port_ && port_->isOpen(); }

private:
    void readLoop();

    engine::InstrumentPortConfig config_;
    link::PortPathResolver paths_;
    std::unique_ptr<link::SerialPort> port_;
    std::atomic<int> position_{0};
    PinPositions history_;
    UnitThread thread_;
};

} // namespace devices::instruments
