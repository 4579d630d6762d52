/*
 * Drives the front scanner, whose detections give the position along the lane. The acquisition
 * thread turns each telegram into ranges and acts on state_: waiting resets the position,
 * measuring compares the scan with watchArea_ and updates distance_, and other states discard it.
 * Detection needs computeWatchArea() first; without it measureScan() only logs. connect() and
 * setWindow() change calibration_, from which the area is computed, so they belong before it.
 */
#include "devices/units/ROD4ScannerFront.h"

#include "devices/units/SideScanWork.h"
#include "engine/Geometry.h"
#include "engine/ObjectTest.h"
#include "platform/Logging.h"
#include "platform/PrivateProfile.h"
#include "platform/ProcessClock.h"

#include <chrono>

namespace devices {
namespace {

constexpr int kIdleWaitMs = 20;
constexpr int kRod4Model = 0;

} // namespace

ROD4ScannerFront::ROD4ScannerFront(std::string iniPath, ConnectionFactory factory, QObject* parent)
    : QObject(parent), iniPath_(std::move(iniPath)), link_(std::move(factory)) {
    // Read once here, so another model number takes effect only with a new object, while connect()
    // reads its settings at each call.
    lidarType_ = platform::PrivateProfile(iniPath_).readInt("LidarType", "Front", 0);
    calibration_.setEnd(510);
    calibration_.setStart(265);
    calibration_.height = 0;
    calibration_.front2Start = 0;
    calibration_.filterNum = 3;
    log_.open(engine::kFrontDebugLogFile);
}

ROD4ScannerFront::~ROD4ScannerFront() {
    stop();
    disconnect();
    log_.close();
}

bool ROD4ScannerFront::connect() {
    const platform::PrivateProfile ini(iniPath_);
    calibration_.height = ini.readInt("Calibration", "HeightFront", 3200);
    calibration_.front2Start = ini.readInt("Calibration", "Front2Start", 30000);
    calibration_.filterNum = ini.readInt("Calibration", "FrontFilterNum", 3);
    // This refusal and the one for the model return before state_ is touched, so a refused scanner
    // keeps the state it had.
    if (ini.readString("Connection", "Type", "TCP") == "SERIAL") {
        qCWarning(lcUnits) << "front scanner: a serial front scanner is not supported; use TCP";
        return false;
    }
    if (lidarType_ != kRod4Model) {
        qCWarning(lcUnits) << "front scanner: model" << lidarType_
                           << "(section LidarType, Front) has no link in this build";
        return false;
    }
    LinkSettings settings;
    settings.name = "front scanner";
    settings.address = ini.readString("TCP", "IPFront", "192.168.60.5");
    settings.port = static_cast<std::uint16_t>(ini.readInt("TCP", "FrontPort", 2111));
    state_ = engine::unit::Connected;
    return link_.connect(settings);
}

void ROD4ScannerFront::disconnect() {
    thread_.stop();
    link_.disconnect();
    log_.write("关闭连接");
}

void ROD4ScannerFront::stop() {
    state_ = engine::unit::Stopped;
    thread_.stop();
    closeRecord();
}

void ROD4ScannerFront::setWindow(int start, int end, int rotate) {
    calibration_.setEnd(end);
    calibration_.setStart(start);
    calibration_.setRotate(rotate);
}

bool ROD4ScannerFront::computeWatchArea(int depthX, int depthY) {
    calibration_.depthX = depthX;
    calibration_.depthY = depthY;
    watchArea_ = engine::frontWatchArea(calibration_, depthX, depthY);
    for (std::size_t k = 0; k < watchArea_.size(); ++k)
        qCDebug(lcUnits).noquote() << QString::asprintf("BackgroundDatas[%d]:%d", static_cast<int>(k), watchArea_[k]);
    log_.write("系统背景成功创建");
    return true;
}

bool ROD4ScannerFront::startAcquisition() {
    if (!link_.isConnected())
        return false;
    thread_.start([this] { acquisition(); });
    state_ = engine::unit::Acquiring;
    return true;
}

void ROD4ScannerFront::openRecord(const std::string& base) {
    std::lock_guard lock(recordMutex_);
    record_.close();
    // Without a file the measuring goes on, as measureScan() writes only while the record is open.
    if (!record_.open(base + engine::kFrontRecordSuffix))
        return;
    engine::writeFrontRecordHeader(record_, {calibration_.start, calibration_.end, calibration_.height},
                                   watchArea_);
}

void ROD4ScannerFront::closeRecord() {
    std::lock_guard lock(recordMutex_);
    record_.close();
}

bool ROD4ScannerFront::measureScan(const std::vector<std::uint16_t>& ranges) {
    if (watchArea_.empty()) {
        log_.write("系统背景未成功创建");
        return false;
    }
    timeStamp_ = platform::processSeconds();
    previousDistance_ = distance_;
    const engine::FrontDetection detection = engine::frontObjectTest(ranges, calibration_, watchArea_);
    // A scan without a detection leaves the distance as it was and gives neither a signal nor a
    // record line, so the record holds only scans with a detection.
    if (!detection.found) {
        distance_ = previousDistance_;
        return false;
    }
    // A nearest point this close is a false detection: the last distance stands.
    distance_ = detection.nearestDistance < engine::kFrontMinimumDistance ? previousDistance_
                                                                          : detection.nearestDistance;
    // A detection that is too near is still emitted and recorded, with the old distance: after
    // 5200 it gives 5200 again, and straight after waiting it gives 0.
    emit Scanning(distance_);
    std::lock_guard lock(recordMutex_);
    if (record_.isOpen())
        record_.writeLine(engine::formatFrontScanLine(timeStamp_, distance_, ranges));
    return true;
}

void ROD4ScannerFront::acquisition() {
    if (!link_.startSequence(calibration_.start, calibration_.end, 200, thread_.flag())) {
        if (thread_.isRunning())
            qCWarning(lcUnits) << "front scanner did not take its start commands";
        return;
    }
    std::string telegram;
    while (thread_.isRunning()) {
        if (!link_.isConnected()) {
            // Without the front scanner the lane position stands still; the side units go on.
            qCWarning(lcUnits).noquote() << "front scanner connection lost:"
                                         << QString::fromStdString(link_.connection() ? link_.connection()->lastError() : "");
            state_ = engine::unit::Stopped;
            // Only a request, because the caller is the acquisition thread, which cannot wait for
            // itself.
            thread_.requestStop();
            return;
        }
        // Nothing complete to read: wait until data comes or 20 ms pass, then look at the run flag
        // and the link again.
        if (!link_.protocol().readTelegram(telegram)) {
            if (auto* c = link_.connection())
                c->waitForData(kIdleWaitMs);
            continue;
        }
        // A telegram that gives no usable ranges is dropped without a log line, and distance_
        // stands.
        if (!rangesFromTelegram(telegram, calibration_.count, false, scan_, ranges_))
            continue;
        switch (state_) {
        // Runs for each scan while waiting. measureScan() falls back on the last distance, so a
        // leftover value would carry one vehicle's position into the next passage.
        case engine::unit::Waiting:
            closeRecord();
            // Between passages the position starts again from nothing.
            distance_ = 0;
            previousDistance_ = 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            emit Waiting();
            break;
        case engine::unit::Measuring:
            measureScan(ranges_);
            break;
        // In the other states telegrams are still read and thrown away; left unread they would
        // pile up, and measuring would begin with old scans.
        default:
            break;
        }
    }
    // Sent on a requested stop only, since the exit after a lost connection returns from inside
    // the loop.
    link_.protocol().sendMeasurement(false);
}

} // namespace devices
