#include "devices/SensorFrontUnit.h"

#include "devices/rsl/RSL430Sensor.h"
#include "devices/sick/SickLMSSensor.h"
#include "platform/Logging.h"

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
    switch (model) {
    case FrontModel::SickLms:
        return std::make_unique<sick::SickLMSSensor>(kSickFrontName, true, config.sickPassword);
    case FrontModel::Rsl430:
        return std::make_unique<rsl::RSL430Sensor>(config.rslRangeEnd);
    case FrontModel::Rod4:
        break; // not a sensor: ROD4ScannerFront
    }
    return nullptr;
}

} // namespace

SensorFrontUnit::SensorFrontUnit(FrontModel model, QObject* parent) : FrontUnit(parent), model_(model) {}

SensorFrontUnit::~SensorFrontUnit() { finish(); }

bool SensorFrontUnit::connectLink(const engine::StationConfig& config) {
    if (link_)
        link_->disconnect();
    std::unique_ptr<scanner::ScanProtocol> protocol;
    {
        std::lock_guard lock(sensorMutex_);
        sensor_ = makeSensor(model_, config);
        if (!sensor_)
            return false;
        protocol = sensor_->makeProtocol();
    }
    const bool datagrams = scanner::frontModelParameters(model_).transport == scanner::Transport::Udp;
    engine::ScannerLinkConfig target = config.front;
    target.serial = false;
    if (datagrams)
        target.address = config.localAddress; // the scanner sends to the station's own address
    link_ = std::make_unique<scanner::ScanLink>(datagrams ? link::makeDatagramConnection : link::makeConnection,
                                                std::move(protocol), datagrams ? lcRsl : lcSick);
    // A port that cannot be bound (another program holds it) would never hear a datagram: the
    // engine falls back to the pin sensor. A scanner that does not answer yet is tried again by
    // the receive loop, as one that goes away later.
    return link_->connect(target, "front scanner") || !datagrams;
}

std::vector<int> SensorFrontUnit::buildWatchArea(const engine::FrontCalibration&, int depthX, int depthY) {
    // The sensor's own background, which the front record keeps as its second line.
    std::lock_guard lock(sensorMutex_);
    if (sensor_ && sensor_->buildBackground(depthX, depthY))
        return sensor_->background();
    return {};
}

void SensorFrontUnit::acquisitionStarting() {
    std::lock_guard lock(sensorMutex_);
    sensor_->started();
}

void SensorFrontUnit::acquisitionEnded() {
    std::lock_guard lock(sensorMutex_);
    if (sensor_)
        sensor_->stopped();
}

TelegramUse SensorFrontUnit::handleTelegram(const std::string& telegram, double arrival) {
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
    // The scanner numbers its scans: a position belongs to the moment its scan was taken, not to
    // whenever its telegram was read (every scan keeps the clock up to date).
    const double taken =
        report.scanNumber ? scanTaken(*report.scanNumber, arrival, report.scanPeriod) : arrival;
    switch (state()) {
    case UnitState::Waiting:
        betweenPassages();
        break;
    case UnitState::Measuring:
        if (!report.position)
            break; // found at the scanner's foot: nothing to report
        // A scan that finds nothing leaves the position where the vehicle was last seen: a side
        // scan taken meanwhile must not record the vehicle at the scanner's foot.
        if (*report.position > 0)
            placeVehicle(taken, *report.position);
        emit Scanning(*report.position);
        break;
    default:
        break;
    }
    return TelegramUse::Scan;
}

} // namespace devices
