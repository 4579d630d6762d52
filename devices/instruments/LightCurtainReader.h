#pragma once

// The light curtain: set up over Modbus RTU, then read by a thread that cuts its frames and,
// while a passage is recorded, writes one "Pin.rec" line per frame with the lane position of
// the moment.

#include "devices/UnitThread.h"
#include "devices/instruments/CurtainProtocol.h"
#include "devices/link/cnComm.h"
#include "engine/Devices.h"
#include "engine/RecordFiles.h"
#include "engine/StationConfig.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace devices::instruments {

class LightCurtainReader : public engine::LightCurtain {
public:
    using Pause = std::function<void(std::chrono::milliseconds)>;

    // pause: the waits of the set-up (a real sleep unless a test shortens them).
    LightCurtainReader(engine::InstrumentPortConfig port, int rayBytes, link::PortPathResolver paths,
                       Pause pause = {});
    ~LightCurtainReader() override;

    // The engine's start: the self test with the given position source.
    engine::LightCurtainStart start(engine::PositionSource* source) override;
    engine::LightCurtainStart selfTest();
    void startReading() override;
    void stop() override;
    void closePort() override;
    void openRecord(const std::string& base) override;
    void closeRecord() override;
    // The end-of-transmission byte ten times, 100 ms apart.
    void sendEndOfTransmission();

    // The last frame's beams as "0"/"1" (for the log and the self test).
    std::string pattern() const;
    int framesSeen() const { return frames_; }

private:
    bool openPort();
    void readLoop();
    void sendFrame(const Bytes& frame);

    engine::InstrumentPortConfig config_;
    int rayBytes_;
    link::PortPathResolver paths_;
    Pause pause_;
    engine::PositionSource* source_ = nullptr;
    std::unique_ptr<link::cnComm> port_;
    UnitThread thread_;

    // Sampled by the reader thread only.
    int lanePosition_ = 0, previousLanePosition_ = 0;
    double timeStamp_ = 0;

    mutable std::mutex mutex_; // the record and the pattern
    engine::RecordWriter record_;
    bool recordOpen_ = false;
    std::string pattern_;
    std::atomic<int> frames_{0};
};

} // namespace devices::instruments
