/*
 * Supplies the ROD4 part of a front unit whose thread, link and position history live in
 * FrontUnit. Each telegram becomes ranges and a time in handleTelegram; while measuring,
 * measureScan looks for the vehicle, passes its position to the base and writes the record line.
 * position_ carries over from scan to scan and is cleared while waiting, so each passage starts
 * afresh.
 */
#include "devices/rod4/ROD4ScannerFront.h"

#include "devices/rod4/ScanRanges.h"
#include "devices/scanner/FrontModels.h"
#include "engine/Geometry.h"
#include "engine/LiveScans.h"
#include "platform/Logging.h"

namespace devices {

using engine::UnitState;

ROD4ScannerFront::ROD4ScannerFront(link::ConnectionFactory factory, QObject* parent) : FrontUnit(parent) {
    auto link = std::make_unique<Rod4Link>(std::move(factory));
    // The base owns the link by its general type; this pointer to the same object is kept for
    // setSegment and is valid only while link_ holds it.
    rod4_ = link.get();
    link_ = std::move(link);
}

// Called here because this class's buffers and overrides are gone by the time the base destructor
// runs.
ROD4ScannerFront::~ROD4ScannerFront() { finish(); }

bool ROD4ScannerFront::connectLink(const engine::StationConfig& config) {
    return link_->connect(config.front, "front scanner");
}

void ROD4ScannerFront::acquisitionStarting() {
    const engine::FrontCalibration cal = calibration();
    rod4_->setSegment(cal.start, cal.end, 200);
}

std::vector<int> ROD4ScannerFront::buildWatchArea(const engine::FrontCalibration& calibration, int depthX,
                                                  int depthY) {
    std::vector<int> area = engine::frontWatchArea(calibration, depthX, depthY);
    for (std::size_t k = 0; k < area.size(); ++k)
        qCDebug(lcUnits).noquote() << QString::asprintf("BackgroundDatas[%d]:%d", static_cast<int>(k), area[k]);
    return area;
}

bool ROD4ScannerFront::measureScan(const std::vector<std::uint16_t>& ranges, double time) {
    bool found = false;
    {
        std::lock_guard lock(setupMutex_);
        // Without a watch area there is nothing to compare with, so the scan ends here and the
        // position stays untouched.
        if (watchArea_.empty()) {
            writeLog("系统背景未成功创建");
            return false;
        }
        found = engine::takeFrontScan(ranges, calibration_, watchArea_, position_);
    }
    // Only a measured position is stored with its time; otherwise the distance alone is updated.
    // Both happen before the check of found, so a scan without the vehicle still updates the
    // position.
    if (position_.measured)
        placeVehicle(time, position_.distance);
    else
        setDistance(position_.distance);
    if (!found)
        return false;
    emit Scanning(position_.distance);
    // Formatted only while a passage is recorded.
    if (recordOpen())
        writeRecordLine(engine::formatFrontScanLine(time, position_.distance, ranges));
    return true;
}

void ROD4ScannerFront::showScan() const {
    engine::LiveScans* scans = liveScans();
    if (scans == nullptr || !scans->watching())
        return;
    // Takes the lock itself, unlike the side unit's showScan, so it must be called without it.
    std::lock_guard lock(setupMutex_);
    // The watch area is this unit's background: where it stands shows what the unit compares
    // every scan with.
    scans->publish(engine::LaneScanner::Front, engine::frontScanPoints(calibration_, ranges_),
                   engine::frontScanPoints(calibration_, watchArea_));
}

scanner::TelegramUse ROD4ScannerFront::handleTelegram(const std::string& telegram, double arrival) {
    int count = 0;
    {
        std::lock_guard lock(setupMutex_);
        count = calibration_.count;
    }
    // The front unit reads telegrams as polar whatever protocol the side units are set to.
    if (!rangesFromTelegram(telegram, count, false, scan_, ranges_))
        return scanner::TelegramUse::NotAScan;
    // The side scans take their lane positions at the moments their scans were taken, so the
    // positions are kept at the moments the front scans were taken.
    const double taken =
        scanTaken(scan_.scanNumber, arrival, scanner::frontModelParameters(engine::FrontModel::Rod4).scanPeriod);
    showScan();
    switch (state()) {
    case UnitState::Waiting:
        position_ = {};
        betweenPassages();
        break;
    case UnitState::Measuring:
        // The result is not needed here: a scan without a vehicle is still a scan to the link.
        measureScan(ranges_, taken);
        break;
    default:
        break;
    }
    return scanner::TelegramUse::Scan;
}

} // namespace devices
