/*
 * Sets the light curtain up, proves that it streams, and then reads its frames on a thread of its
 * own. start() runs the self test, which opens the port, sends the set-up, reads for two seconds
 * and stops again with the port left open; startReading() then resumes on that port. The loop
 * passes the received bytes to a frame cutter, keeps the newest beam pattern and writes a line to
 * the record while one is open. One mutex guards pattern and record, a second one the port object
 * against the end-of-transmission sender.
 */
#include "devices/instruments/LightCurtainReader.h"

#include "platform/Logging.h"
#include "platform/ProcessClock.h"

#include <thread>

namespace devices::instruments {

namespace {

using namespace std::chrono_literals;

constexpr int kReadWaitMs = 20;
constexpr int kReadBytes = 4096; // 4095 and the terminating zero

} // namespace

LightCurtainReader::LightCurtainReader(engine::InstrumentPortConfig port, int rayBytes,
                                       link::PortPathResolver paths, Pause pause)
    : config_(port), rayBytes_(rayBytes), paths_(std::move(paths)), pause_(std::move(pause)) {
    // An empty function is replaced here, so the set-up and the self test can call pause_ without
    // checking it.
    if (!pause_)
        pause_ = [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); };
}

// The thread must have ended before the members go: the mutex, the record and the pattern it uses
// are declared after thread_ and would be destroyed before thread_ could join.
LightCurtainReader::~LightCurtainReader() {
    stop();
    closePort();
}

engine::LightCurtainStart LightCurtainReader::start(engine::PositionSource* source) {
    // The reader thread uses source_ without a lock, so it has to be stopped before the pointer
    // changes.
    stop();
    source_ = source;
    return selfTest();
}

bool LightCurtainReader::openPort() {
    {
        std::lock_guard life(portLife_);
        port_ = std::make_unique<link::SerialPort>(true, paths_);
    }
    // The rate is the same 9600 that keepLine() passes on for reopening a lost line.
    if (!port_->open(config_.port, "9600,8,n,1")) {
        qCWarning(lcLink, "light curtain: port %d (%s) could not be opened", config_.port,
                  port_->portName().c_str());
        return false;
    }
    port_->setBufferSize(10240, 4800);
    return true;
}

void LightCurtainReader::sendFrame(const Bytes& frame) {
    port_->write(reinterpret_cast<const char*>(frame.data()), static_cast<int>(frame.size()));
}

// With the default pause this takes 200 + 200 + 5 × 100 + 200 = 1100 ms. It runs on the caller's
// thread in the self test and on the reader thread when a lost line returns, where a stop() has to
// wait for it.
void LightCurtainReader::sendSetup() {
    const CurtainSetup setup = curtainSetupFrames();
    sendFrame(setup.registers48);
    pause_(200ms);
    sendFrame(setup.registers84);
    pause_(200ms);
    for (int i = 0; i < 5; ++i) {
        sendFrame(setup.coilOn);
        pause_(100ms);
    }
    pause_(200ms);
}

bool LightCurtainReader::keepLine(link::LineKeeper& keeper) {
    const link::LineTurn turn = link::keepLine(keeper, *port_, config_.port, 9600, platform::processSeconds());
    // lineLost_ outlives a single run of the loop while the keeper does not, so a loss reported
    // again by a new keeper is not told twice.
    if (turn.event == link::LineTurn::Event::Lost && !lineLost_.exchange(true)) {
        const QString text = link::lineLostText(QString::fromUtf8(kDeviceName));
        qCWarning(lcLink).noquote() << "light curtain: port" << config_.port << "vanished:" << text;
        if (observer_)
            observer_(false, text);
    } else if (turn.event == link::LineTurn::Event::Back) {
        qCInfo(lcLink) << "light curtain: port" << config_.port << "open again; setting it up";
        sendSetup(); // a curtain that lost its power streams nothing until it is set up
        // Restarts the silence count, so that the 1.1 s of set-up does not use up part of the 3 s
        // allowed.
        keeper.heard(platform::processSeconds());
        lineLost_ = false;
        if (observer_)
            observer_(true, link::lineBackText(QString::fromUtf8(kDeviceName)));
    }
    return turn.readable;
}

engine::LightCurtainStart LightCurtainReader::selfTest() {
    stop();
    closePort();
    if (!openPort())
        return engine::LightCurtainStart::PortNotOpened;

    sendSetup();

    {
        // Emptied so that a pattern from an earlier run cannot pass for data in this test.
        std::lock_guard lock(mutex_);
        pattern_.clear();
    }
    startReading();
    if (!thread_.isRunning())
        return engine::LightCurtainStart::ThreadNotStarted;
    pause_(2000ms);
    stop();
    // One beam byte already gives eight characters, so a single frame within the two seconds is
    // enough for Ok.
    return pattern().size() < 2 ? engine::LightCurtainStart::NoData : engine::LightCurtainStart::Ok;
}

// Opening the port here sends no set-up. The loop starts even when the port does not open; it then
// finds nothing to read and waits.
void LightCurtainReader::startReading() {
    if (!port_ || !port_->isOpen())
        openPort();
    thread_.start([this] { readLoop(); });
}

void LightCurtainReader::stop() { thread_.stop(); }

void LightCurtainReader::closePort() {
    // The reader uses port_ without portLife_, so it must have ended before the port is closed and
    // released.
    stop();
    std::lock_guard life(portLife_);
    if (port_)
        port_->close();
    port_.reset();
}

void LightCurtainReader::openRecord(const std::string& base) {
    std::lock_guard lock(mutex_);
    record_.close();
    recordOpen_ = record_.open(base + engine::kPinRecordSuffix);
    if (!recordOpen_)
        qCWarning(lcLink, "light curtain: could not open %s%s", base.c_str(), engine::kPinRecordSuffix);
}

void LightCurtainReader::closeRecord() {
    std::lock_guard lock(mutex_);
    record_.close();
    recordOpen_ = false;
}

void LightCurtainReader::sendEndOfTransmission() {
    const char eot = static_cast<char>(kCurtainEndOfTransmission);
    for (int i = 0; i < 10; ++i) {
        {
            // Locked for each byte and released before the pause, so closePort() waits for one
            // write at most and not for the whole second. If the port goes away in between, the
            // remaining turns only pause.
            std::lock_guard life(portLife_);
            if (port_)
                port_->write(&eot, 1);
        }
        pause_(100ms);
    }
}

std::string LightCurtainReader::pattern() const {
    std::lock_guard lock(mutex_);
    return pattern_;
}

void LightCurtainReader::readLoop() {
    CurtainFrameCutter cutter(rayBytes_);
    std::string buffer(kReadBytes, '\0');
    int overflowsTold = 0;
    // Watched when it is open or was lost while read (a port that never opened is told by the
    // start, as before).
    link::LineKeeper keeper(kSilenceSeconds);
    // A line lost in an earlier run counts as watched although its port is closed, so the keeper
    // can go on looking for its return.
    if (port_ && (port_->isOpen() || lineLost_))
        keeper.opened(platform::processSeconds());
    while (thread_.isRunning()) {
        if (!port_ || !keepLine(keeper)) {
            // Keeps the loop from spinning at full speed while the line cannot be read.
            std::this_thread::sleep_for(std::chrono::milliseconds(kReadWaitMs));
            continue;
        }
        if (!port_->waitForData(kReadWaitMs))
            continue;
        const int n = port_->read(buffer.data(), kReadBytes, kReadWaitMs);
        if (n <= 0)
            continue;
        keeper.heard(platform::processSeconds());
        // Position and time are sampled once per read, before the cutting. Without an active
        // source the last values stay and go into the lines that follow.
        if (source_ != nullptr && source_->isActive()) {
            previousLanePosition_ = lanePosition_;
            lanePosition_ = source_->distance();
            timeStamp_ = platform::processSeconds();
        }
        const auto beams = cutter.append(reinterpret_cast<const std::uint8_t*>(buffer.data()),
                                         static_cast<std::size_t>(n));
        // The count is compared with the last one told, so the warning comes once per new drop and
        // not with every read.
        if (cutter.overflows() != overflowsTold) {
            overflowsTold = cutter.overflows();
            qCWarning(lcLink, "light curtain: no frames in the stream; %d KiB dropped so far",
                      overflowsTold * static_cast<int>(CurtainFrameCutter::kDefaultMaxBuffered / 1024));
        }
        if (beams.empty())
            continue;
        ++frames_;
        const std::string pattern = curtainPattern(beams.data(), beams.size());
        qCDebug(lcLink, "light curtain: %s", pattern.c_str());
        std::lock_guard lock(mutex_);
        pattern_ = pattern;
        if (recordOpen_)
            record_.writeLine(engine::formatPinLine(timeStamp_, lanePosition_, beams));
    }
    // The loop closes the record itself when it ends, so stopping the reader also ends the record,
    // and openRecord() is needed again for the next one.
    std::lock_guard lock(mutex_);
    record_.close();
    recordOpen_ = false;
}

} // namespace devices::instruments
