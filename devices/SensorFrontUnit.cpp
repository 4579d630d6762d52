#include "devices/SensorFrontUnit.h"

#include "devices/rsl/RSL430Socket.h"
#include "devices/sick/SickLMSSensor.h"
#include "platform/Logging.h"
#include "platform/ProcessClock.h"

#include <chrono>
#include <thread>

namespace devices {

using engine::FrontModel;
using engine::UnitState;
using scanner::SensorReport;
using scanner::TelegramUse;

namespace {

// The name the station gives its SICK front scanner; its scan record is this name + "_data.utc".
constexpr const char* kSickFrontName = "FrontLMS511";

// The one place a sensor model's scanner is made.
std::unique_ptr<scanner::FrontSensor> makeSensor(FrontModel model, const engine::StationConfig& config) {
    if (model == FrontModel::SickLms)
        return std::make_unique<sick::SickLMSSensor>(kSickFrontName, true, config.sickPassword);
    return std::make_unique<RSL430Socket>(config.rslRangeEnd);
}

} // namespace

SensorFrontUnit::SensorFrontUnit(FrontModel model, QObject* parent) : engine::FrontScannerUnit(parent), model_(model) {
    calibration_.setEnd(510);
    calibration_.setStart(265);
    calibration_.filterNum = 3;
    log_.open(engine::kFrontDebugLogFile);
}

SensorFrontUnit::~SensorFrontUnit() {
    stop();
    disconnect();
    log_.close();
}

bool SensorFrontUnit::connect(const engine::StationConfig& config) {
    thread_.stop();
    if (link_)
        link_->disconnect();
    {
        std::lock_guard lock(setupMutex_);
        calibration_.height = config.lane.front.height;
        calibration_.front2Start = config.lane.front.front2Start;
        calibration_.filterNum = config.lane.front.filterNum;
    }
    {
        std::lock_guard lock(sensorMutex_);
        sensor_ = makeSensor(model_, config);
    }
    const scanner::FrontModelParameters& m = sensor_->model();
    engine::ScannerLinkConfig target = config.front;
    target.serial = false;
    link::ConnectionFactory factory = link::makeConnection;
    if (m.transport == scanner::Transport::Udp) {
        // The scanner sends to the station's own address and the front port.
        target.address = config.localAddress;
        factory = link::makeDatagramConnection;
    }
    link_ = std::make_unique<scanner::ScanLink>(factory, sensor_->makeProtocol(),
                                                m.transport == scanner::Transport::Udp ? lcRsl : lcSick);
    const bool open = link_->connect(target, "front scanner");
    // A port that cannot be bound (another program holds it) would never hear a datagram: the
    // engine falls back to the pin sensor. A scanner that does not answer yet is tried again by
    // the receive loop, as one that goes away later.
    linked_ = open || m.transport != scanner::Transport::Udp;
    if (!linked_)
        return false;
    state_ = UnitState::Connected;
    return true;
}

void SensorFrontUnit::disconnect() {
    thread_.stop();
    if (link_)
        link_->disconnect();
    {
        std::lock_guard lock(sensorMutex_);
        if (sensor_)
            sensor_->stopped();
    }
    log_.write("关闭连接");
}

void SensorFrontUnit::stop() {
    state_ = UnitState::Stopped;
    thread_.stop();
    setLinkState(engine::LinkState::Down);
    closeRecord();
}

void SensorFrontUnit::setWindow(int start, int end, int rotate) {
    std::lock_guard lock(setupMutex_);
    calibration_.setEnd(end);
    calibration_.setStart(start);
    calibration_.setRotate(rotate);
}

bool SensorFrontUnit::computeWatchArea(int depthX, int depthY) {
    bool built = false;
    std::vector<int> area;
    {
        std::lock_guard lock(sensorMutex_);
        if (sensor_ && sensor_->buildBackground(depthX, depthY)) {
            built = true;
            area = sensor_->background(); // kept for the front record's second line
        }
    }
    {
        std::lock_guard lock(setupMutex_);
        calibration_.depthX = depthX;
        calibration_.depthY = depthY;
        watchArea_ = std::move(area);
    }
    log_.write(built ? "系统背景成功创建" : "系统背景未成功创建");
    return built;
}

bool SensorFrontUnit::startAcquisition() {
    if (!link_ || !linked_)
        return false;
    {
        std::lock_guard lock(sensorMutex_);
        sensor_->started();
    }
    if (link_->isConnected())
        setLinkState(engine::LinkState::Connected);
    state_ = UnitState::Acquiring;
    thread_.start([this] { acquisition(); });
    return true;
}

void SensorFrontUnit::openRecord(const std::string& base) {
    engine::FrontRecordHeader header;
    std::vector<int> area;
    {
        std::lock_guard lock(setupMutex_);
        header = {calibration_.start, calibration_.end, calibration_.height};
        area = watchArea_;
    }
    // The sensors report positions, not ranges: the record holds its header lines only.
    record_.open(base, header, area);
}

void SensorFrontUnit::closeRecord() { record_.close(); }

int SensorFrontUnit::distanceAt(double time) const {
    std::lock_guard lock(historyMutex_);
    return history_.at(time).value_or(distance_);
}

TelegramUse SensorFrontUnit::handleTelegram(const std::string& telegram) {
    const double arrival = platform::processSeconds();
    SensorReport report;
    {
        std::lock_guard lock(sensorMutex_);
        report = sensor_->take(telegram);
    }
    return takeReport(report, arrival);
}

TelegramUse SensorFrontUnit::takeReport(const SensorReport& report, double arrival) {
    switch (report.kind) {
    case SensorReport::Kind::NotAScan:
        return TelegramUse::NotAScan;
    case SensorReport::Kind::SettingError:
        emit SettingError(report.settingError);
        return TelegramUse::Refused;
    case SensorReport::Kind::Scan:
        break;
    }
    switch (state_.load()) {
    case UnitState::Waiting:
        distance_ = 0;
        {
            std::lock_guard lock(historyMutex_);
            history_.clear();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        emit Waiting();
        break;
    case UnitState::Measuring:
        if (!report.position)
            break; // found at the scanner's foot: nothing to report
        // A scan that finds nothing leaves the position where the vehicle was last seen: a side
        // scan taken meanwhile must not record the vehicle at the scanner's foot.
        if (*report.position > 0) {
            distance_ = *report.position;
            std::lock_guard lock(historyMutex_);
            history_.add(arrival, *report.position);
        }
        emit Scanning(*report.position);
        break;
    default:
        break;
    }
    return TelegramUse::Scan;
}

void SensorFrontUnit::acquisition() {
    scanner::ScanLink::RunHooks hooks;
    hooks.telegram = [this](const std::string& telegram) { return handleTelegram(telegram); };
    hooks.state = [this](engine::LinkState state) { setLinkState(state); };
    hooks.lost = [this](const std::string& why) {
        // Without the front scanner the lane position stands still; the engine refuses a passage
        // that needed it. The link is tried again.
        const QString text = QString::fromStdString(why);
        qCWarning(lcUnits).noquote() << text << "; trying again";
        closeRecord();
        emit LinkLost(text);
    };
    link_->run(thread_.flag(), hooks);
}

} // namespace devices
