#include "devices/SensorFrontUnit.h"

#include "devices/ThreadCallAnchor.h"
#include "devices/rsl/RSL430Socket.h"
#include "devices/scanner/BeamWatch.h"
#include "devices/sick/SickLMSSensor.h"
#include "platform/Logging.h"
#include "platform/ProcessClock.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <chrono>
#include <thread>

namespace devices {

using engine::FrontModel;
using engine::UnitState;

namespace {
// The name the station gives its SICK front scanner; its scan record is this name + "_data.utc".
constexpr const char* kSickFrontName = "FrontLMS511";
} // namespace

SensorFrontUnit::SensorFrontUnit(FrontModel model, QObject* parent) : engine::FrontScannerUnit(parent), model_(model) {
    calibration_.setEnd(510);
    calibration_.setStart(265);
    calibration_.filterNum = 3;
    log_.open(engine::kFrontDebugLogFile);
}

SensorFrontUnit::~SensorFrontUnit() {
    stop();
    destroySensor();
    log_.close();
}

void SensorFrontUnit::onSensorThread(const std::function<void()>& f) {
    if (anchor_)
        anchor_->call(f);
}

void SensorFrontUnit::destroySensor() {
    if (!anchor_)
        return;
    onSensorThread([this] {
        delete linkTimer_;
        delete sick_;
        delete rsl_;
    });
    linkTimer_ = nullptr;
    sick_ = nullptr;
    rsl_ = nullptr;
    // Deleted here once its thread has ended: nothing of it runs any more, and the join
    // orders its last use before the deletion.
    thread_.quit();
    thread_.wait();
    delete anchor_;
    anchor_ = nullptr;
}

bool SensorFrontUnit::connect(const engine::StationConfig& config) {
    destroySensor();
    if (!QCoreApplication::instance()) {
        // The sensor's thread runs a Qt event loop, which needs the application object.
        qCWarning(lcUnits) << "front scanner: the SICK and RSL 430 links need a Qt application object";
        return false;
    }
    {
        std::lock_guard lock(setupMutex_);
        calibration_.height = config.lane.front.height;
        calibration_.front2Start = config.lane.front.front2Start;
        calibration_.filterNum = config.lane.front.filterNum;
    }
    thread_.setObjectName(model_ == FrontModel::SickLms ? "sick-front" : "rsl-front");
    // Made before the thread starts, so the start orders its construction before any use there.
    anchor_ = new ThreadCallAnchor;
    anchor_->moveToThread(&thread_);
    thread_.start();

    bool bound = true;
    const QString address = QString::fromStdString(config.front.address);
    address_ = config.front.address + ":" + std::to_string(config.front.port);
    const int port = config.front.port;
    onSensorThread([&] {
        linkTimer_ = new QTimer;
        linkTimer_->setInterval(250);
        QObject::connect(linkTimer_, &QTimer::timeout, linkTimer_, [this] { watchLink(); });
        if (model_ == FrontModel::SickLms) {
            sick_ = new sick::SickLMSSensor(nullptr, kSickFrontName, address, port, true,
                                            QString::fromStdString(config.sickPassword));
            QObject::connect(sick_, &sick::SickLMSSensor::Scanning, this, &SensorFrontUnit::sensorScanning,
                             Qt::DirectConnection);
        } else {
            rsl_ = new RSL430Socket(port, config.rslRangeEnd);
            QObject::connect(rsl_, &RSL430Socket::Scanning, this, &SensorFrontUnit::sensorScanning,
                             Qt::DirectConnection);
            QObject::connect(rsl_, &RSL430Socket::SettingError, this, &SensorFrontUnit::sensorSettingError,
                             Qt::DirectConnection);
            bound = rsl_->bindLocalPort(QString::fromStdString(config.localAddress), port);
        }
    });
    if (!bound) {
        // Nothing would ever arrive; the engine falls back to the pin sensor.
        destroySensor();
        return false;
    }
    state_ = UnitState::Connected;
    return true;
}

void SensorFrontUnit::disconnect() {
    if (sick_)
        onSensorThread([this] { sick_->stopAcquisition(); });
    log_.write("关闭连接");
}

void SensorFrontUnit::stop() {
    state_ = UnitState::Stopped;
    onSensorThread([this] {
        if (linkTimer_)
            linkTimer_->stop();
    });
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
    onSensorThread([&] {
        if (sick_)
            built = sick_->buildBackground(depthX, depthY);
        if (rsl_)
            built = rsl_->buildBackground(depthX, depthY);
    });
    // The same background, kept for the front record's second line.
    std::vector<int> area;
    if (model_ == FrontModel::SickLms)
        area = scanner::buildBackground(scanner::sickAngleTables(), {0, sick::SickLMSSensor::kRangeEnd, 0},
                                        sick::SickLMSSensor::kRangeEnd, depthX, depthY);
    else
        area = scanner::buildBackground(scanner::rslAngleTables(), {0, RSL430Socket::kDefaultRangeEnd, 0},
                                        scanner::frontModelParameters(FrontModel::Rsl430).backgroundPoints, depthX,
                                        depthY);
    {
        std::lock_guard lock(setupMutex_);
        calibration_.depthX = depthX;
        calibration_.depthY = depthY;
        watchArea_ = std::move(area);
    }
    log_.write(built ? "系统背景成功创建" : "系统背景未成功创建");
    return built;
}

void SensorFrontUnit::watchLink() {
    if (state_ == UnitState::Stopped)
        return;
    const double now = platform::processSeconds();
    const engine::LinkState seen = watch_.state(now);
    // A SICK whose connection ended (not one still connecting at its start) is connected again.
    if (sick_ && !sick_->isConnected() && seen != engine::LinkState::Connected) {
        if (!retrying_) {
            retrying_ = true;
            attempt_ = 0;
            retryAt_ = now + engine::reconnectPauseMs(attempt_) / 1000.0;
            const QString text = QStringLiteral("front scanner connection lost: %1").arg(QString::fromStdString(address_));
            qCWarning(lcUnits).noquote() << text << "; trying again";
            setLinkState(engine::LinkState::Retrying);
            emit LinkLost(text);
            return;
        }
        setLinkState(engine::LinkState::Retrying);
        if (now < retryAt_)
            return;
        retryAt_ = now + engine::reconnectPauseMs(++attempt_) / 1000.0;
        sick_->stopAcquisition();
        sick_->startAcquisition();
        watch_.connected(now);
        watch_.started(now);
        return;
    }
    setLinkState(seen);
}

bool SensorFrontUnit::startAcquisition() {
    if (model_ == FrontModel::SickLms ? !sick_ : !rsl_)
        return false;
    setLinkState(engine::LinkState::Connected);
    onSensorThread([this] {
        const double now = platform::processSeconds();
        watch_.connected(now);
        watch_.started(now); // the sensor sends as soon as it is connected and started
        retrying_ = false;
        if (sick_)
            sick_->startAcquisition();
        linkTimer_->start();
    });
    state_ = UnitState::Acquiring;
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

void SensorFrontUnit::sensorScanning(int dist) {
    // The sensor reports every scan it could read, with or without a vehicle.
    watch_.readable(platform::processSeconds());
    if (retrying_)
        qCInfo(lcUnits) << "front scanner connected again after" << attempt_ << "attempts";
    retrying_ = false;
    if (state_ != UnitState::Stopped)
        setLinkState(engine::LinkState::Up);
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
        // A scan that finds nothing leaves the position where the vehicle was last seen: a side
        // scan taken meanwhile must not record the vehicle at the scanner's foot.
        if (dist > 0) {
            distance_ = dist;
            std::lock_guard lock(historyMutex_);
            history_.add(platform::processSeconds(), dist);
        }
        emit Scanning(dist);
        break;
    default:
        break;
    }
}

void SensorFrontUnit::sensorSettingError(int code) { emit SettingError(code); }

} // namespace devices
