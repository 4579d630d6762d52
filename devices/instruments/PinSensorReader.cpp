/*
 * Runs a worker thread that turns what a serial distance sensor sends into a lane position. Each
 * reception is decoded against the positions before it, so history_ carries state from one read to
 * the next, while position_ is the atomic copy that distance() returns. start() sets the port up
 * before launching the loop, and stop() ends the thread before closing the port.
 */
#include "devices/instruments/PinSensorReader.h"

#include "platform/Logging.h"

#include <string_view>

namespace devices::instruments {

namespace {

constexpr int kReadWaitMs = 20;

} // namespace

PinSensorReader::PinSensorReader(engine::InstrumentPortConfig port, link::PortPathResolver paths)
    : config_(port), paths_(std::move(paths)) {}

PinSensorReader::~PinSensorReader() { stop(); }

bool PinSensorReader::start() {
    // The loop works on port_, so an earlier run is stopped before the port object is replaced.
    stop();
    port_ = std::make_unique<link::SerialPort>(true, paths_);
    if (!port_->open(config_.port, "115200,8,n,1") || !port_->setBufferSize(1200, 4800) ||
        !port_->setState(config_.baudRate, 8, link::Parity::None, link::StopBits::One)) {
        qCWarning(lcLink, "pin sensor: port %d (%s) could not be opened at %d baud", config_.port,
                  port_->portName().c_str(), config_.baudRate);
        port_->close();
        return false;
    }
    thread_.start([this] { readLoop(); });
    return true;
}

void PinSensorReader::stop() {
    thread_.stop();
    if (port_)
        port_->close();
}

void PinSensorReader::readLoop() {
    char buffer[1024];
    while (thread_.isRunning()) {
        // The read itself never waits; waiting here keeps an idle line from spinning the thread.
        if (!port_->isOpen()) {
            thread_.requestStop();
            break;
        }
        if (!port_->waitForData(kReadWaitMs))
            continue;
        const int n = port_->read(buffer, sizeof buffer, kReadWaitMs);
        // Drops zero and negative results before the size cast, and leaves history_ as it was.
        if (n <= 4)
            continue;
        const PinReading r = takePinReading(std::string_view(buffer, static_cast<std::size_t>(n)), history_);
        if (r.kind == PinReadingKind::NotANumber)
            qCDebug(lcLink, "pin sensor: \"%.*s\" holds no distance; position extrapolated", n, buffer);
        history_ = r.positions;
        position_ = r.positions.position;
    }
    port_->close();
}

} // namespace devices::instruments
