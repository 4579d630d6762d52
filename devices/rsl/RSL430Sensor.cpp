/*
 * Turns the RSL 430's datagrams into position reports for the station's front-scanner interface.
 * take() feeds each datagram to the assembler, and only one that completes a scan goes on to the
 * observer and then to isObjectIn(), which compares the readings with the background and leaves
 * its result in objectDistance_. Until buildBackground() has succeeded, isObjectIn() finds nothing
 * and completed scans are reported with position 0.
 */
#include "devices/rsl/RSL430Sensor.h"

#include "devices/rsl/RslProtocol.h"
#include "platform/Logging.h"

#include <QString>

namespace devices::rsl {

using scanner::SensorReport;

namespace {
const scanner::FrontModelParameters& kModel =
    scanner::frontModelParameters(engine::FrontModel::Rsl430);
static_assert(scanner::frontModelParameters(engine::FrontModel::Rsl430).points == kScanValues);
} // namespace

RSL430Sensor::RSL430Sensor(int rangeEnd) : window_{0, rangeEnd, 0} {}

const scanner::FrontModelParameters& RSL430Sensor::model() const { return kModel; }

std::unique_ptr<scanner::ScanProtocol> RSL430Sensor::makeProtocol() const {
    return std::make_unique<RslProtocol>();
}

SensorReport RSL430Sensor::take(std::string_view datagram) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(datagram.data());
    switch (assembler_.add({data, datagram.size()})) {
    case RslScanAssembler::Outcome::Malformed:
        qCDebug(lcRsl).noquote() << QString::fromStdString(assembler_.lastError());
        return SensorReport::notAScan();
    case RslScanAssembler::Outcome::SettingError:
        qCWarning(lcRsl).noquote() << QString::fromStdString(assembler_.lastError());
        return SensorReport::settingErrorOf(assembler_.settingErrorCode());
    case RslScanAssembler::Outcome::Ignored:
    case RslScanAssembler::Outcome::Stale:
    case RslScanAssembler::Outcome::Started:
        return SensorReport::notAScan();
    case RslScanAssembler::Outcome::Completed:
        break;
    }
    // Comes before the object test, so the observer gets completed scans even without a
    // background. values() spans the assembler's 1000 entries; first() cuts that to the 901 of a
    // scan.
    if (observer_)
        observer_(assembler_.lastScanNumber(), assembler_.values().first(kScanValues));
    // The datagrams carry the scan's number (both parts the same) but not the scanner's pace.
    const auto report = [&](std::optional<int> position) {
        return SensorReport::scan(position, static_cast<std::int64_t>(assembler_.lastScanNumber()), kModel.scanPeriod);
    };
    if (!isObjectIn(kMinimumObjectPoints))
        return report(0);
    qCDebug(lcRsl) << "object in" << objectDistance_;
    // Position 0 already stands for no object, so an object whose distance truncates to 0 is
    // reported without a position.
    return objectDistance_ > 0 ? report(objectDistance_) : report(std::nullopt);
}

bool RSL430Sensor::buildBackground(int x, int y) {
    // Starting at beam 0 makes background_[i] belong to reading i of the scan.
    window_.rangeStart = 0;
    background_ = scanner::buildBackground(scanner::rslAngleTables(), window_,
                                                    kModel.backgroundPoints, x, y);
    for (std::size_t j = 0; j < background_.size(); ++j)
        qCDebug(lcRsl).noquote() << QString::asprintf("BackgroundDatas[%d]:%d", static_cast<int>(j), background_[j]);
    if (background_.empty())
        qCWarning(lcRsl) << "no background: FrontX" << x << "and FrontY" << y << "must both be positive";
    return !background_.empty();
}

bool RSL430Sensor::isObjectIn(int count) {
    if (background_.empty())
        return false;
    const scanner::BeamDetection test = scanner::detectObject(
        scanner::rslAngleTables(), window_, assembler_.values(), background_, count);
    if (!test.found)
        return false;
    // Set only on a find: after an empty scan the previous object's distance is still here.
    objectDistance_ = test.nearest;
    return true;
}

} // namespace devices::rsl
