#pragma once

// The light curtain: set up over Modbus RTU, then read by a thread that cuts its frames and,
// while a passage is recorded, writes one "Pin.rec" line per frame with the lane position of
// the moment. The curtain streams frames all the time it is on: a line that hangs up, fails or
// stays silent for kSilenceSeconds while read has vanished; it is told through the line
// observer, and the reader reopens the port (and sets the curtain up again) when it returns.

#include "devices/UnitThread.h"
#include "devices/instruments/CurtainProtocol.h"
#include "devices/link/LineKeeper.h"
#include "devices/link/SerialPort.h"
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
    void sendEndOfTransmission() override;

    // The last frame's beams as "0"/"1" (for the log and the self test).
    std::string pattern() const;
    int framesSeen() const { return frames_; }

    // Told when the line vanishes (present false) or is back, with the status line's text
    // naming the curtain; called on the reader's thread. Set before reading starts.
    using LineObserver = std::function<void(bool present, const QString& text)>;
    void setLineObserver(LineObserver observer) { observer_ = std::move(observer); }
    bool isLineLost() const { return lineLost_; }

    static constexpr double kSilenceSeconds = 3.0;
    static constexpr const char* kDeviceName = "光幕";

private:
    bool openPort();
    void readLoop();
    void sendFrame(const Bytes& frame);
    void sendSetup();
    // One turn of the reader's line watch; whether the port may be read now.
    bool keepLine(link::LineKeeper& keeper);

    engine::InstrumentPortConfig config_;
    int rayBytes_;
    link::PortPathResolver paths_;
    Pause pause_;
    engine::PositionSource* source_ = nullptr;
    std::unique_ptr<link::SerialPort> port_;
    UnitThread thread_;

    // Sampled by the reader thread only.
    int lanePosition_ = 0, previousLanePosition_ = 0;
    double timeStamp_ = 0;

    mutable std::mutex mutex_; // the record and the pattern
    // The port's life against the end-of-transmission bytes, which the engine's evaluation
    // thread sends while a switch-off may close the port.
    std::mutex portLife_;
    engine::RecordWriter record_;
    bool recordOpen_ = false;
    std::string pattern_;
    std::atomic<int> frames_{0};
    LineObserver observer_;
    std::atomic<bool> lineLost_{false};
};

} // namespace devices::instruments
