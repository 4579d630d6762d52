/*
 * Turns a vehicle's passage, scan by scan, into record files. Front scans update front_ and
 * history_; side scans take their lane position from there and feed one presence_ tracker shared
 * by both sides. Its rising edge opens the records, its falling edge closes them, and step_
 * carries the outcome to the callers. process() evaluates the front scan first but records it
 * last, so the side scans work with the new position and the front line follows the side units'
 * verdict.
 */
#include "tools/lanesim/LiveStation.h"

#include "engine/Geometry.h"
#include "engine/ObjectDetection.h"
#include "engine/ScanSteps.h"
#include "platform/Logging.h"

namespace lanesim {

LiveStation::LiveStation(const engine::LaneCalibration& calibration,
                         std::vector<int> leftBackground, std::vector<int> rightBackground,
                         EntryNamer namer, bool recordCurtain)
    : cal_(calibration), leftBackground_(std::move(leftBackground)),
      rightBackground_(std::move(rightBackground)),
      watchArea_(engine::frontWatchArea(calibration.front, calibration.front.depthX,
                                        calibration.front.depthY)),
      namer_(std::move(namer)), recordCurtain_(recordCurtain) {}

LiveStation::Step LiveStation::process(const LaneScan& scan, double timeStamp) {
    // Finished and Failed are final: without this guard another rising edge would call openRecords
    // again.
    if (step_ == Step::Finished || step_ == Step::Failed)
        return step_;
    const bool frontFound = frontScan(scan.front, timeStamp);
    // The station's side threads report in no fixed order; left before right is one of the
    // orders it sees.
    if (!sideScan(true, scan.left, timeStamp) || !sideScan(false, scan.right, timeStamp))
        return step_;
    // Comes after the side scans because one of them may just have opened the records; the front
    // scan of that same instant is then written too. If a side scan ended the passage, this line
    // is not reached.
    recordFront(frontFound, scan.front, scan.curtain, timeStamp);
    return step_;
}

LiveStation::Step LiveStation::processFront(const std::vector<std::uint16_t>& ranges,
                                            const std::vector<std::uint8_t>& curtain,
                                            double timeStamp) {
    if (step_ == Step::Finished || step_ == Step::Failed)
        return step_;
    recordFront(frontScan(ranges, timeStamp), ranges, curtain, timeStamp);
    return step_;
}

LiveStation::Step LiveStation::processSide(bool isLeft, const std::vector<std::uint16_t>& ranges,
                                           double timeStamp) {
    if (step_ == Step::Finished || step_ == Step::Failed)
        return step_;
    sideScan(isLeft, ranges, timeStamp);
    return step_;
}

// A front line needs a find in this scan; a curtain line needs only open records and takes
// whatever distance front_ holds.
void LiveStation::recordFront(bool frontFound, const std::vector<std::uint16_t>& ranges,
                              const std::vector<std::uint8_t>& curtain, double timeStamp) {
    if (step_ == Step::Recording && frontFound) {
        frontRecord_.writeLine(engine::formatFrontScanLine(timeStamp, front_.distance, ranges));
        ++frontLines_;
    }
    // The curtain reader tags every frame with the front unit's current lane position.
    if (step_ == Step::Recording && curtainRecord_.isOpen()) {
        curtainRecord_.writeLine(engine::formatPinLine(timeStamp, front_.distance, curtain));
        ++curtainLines_;
    }
}

bool LiveStation::frontScan(const std::vector<std::uint16_t>& ranges, double timeStamp) {
    const bool found = engine::takeFrontScan(ranges, cal_.front, watchArea_, front_);
    // Only a measured distance goes into the history: side scans look positions up there, and the
    // 0 that front_ starts with would mislead them.
    if (front_.measured)
        history_.add(timeStamp, front_.distance);
    return found;
}

// Returns false once the passage has ended (or failed), so the caller stops this scan there.
bool LiveStation::sideScan(bool isLeft, const std::vector<std::uint16_t>& ranges,
                           double timeStamp) {
    const engine::SideScanSetup setup{isLeft, isLeft ? cal_.left : cal_.right,
                                      isLeft ? leftBackground_ : rightBackground_, true,
                                      engine::liveMinimumObjectBeams(cal_.measureStart)};
    const int distance = history_.at(timeStamp).value_or(front_.distance);
    const bool seen = engine::takeSideScan(ranges, setup, distance, timeStamp, points_, profile_);

    // One scan can both open the records and be written: after a rising edge control goes on to
    // the writing below. A falling edge returns before it, so the scan that ends the passage
    // leaves no line.
    switch (presence_.update(isLeft, seen)) {
    case engine::PresenceTracker::Edge::Rising:
        if (!openRecords()) {
            step_ = Step::Failed;
            return false;
        }
        step_ = Step::Recording;
        qCDebug(lcLaneSim) << "vehicle entered at lane position" << front_.distance;
        break;
    case engine::PresenceTracker::Edge::Falling:
        closeRecords();
        step_ = Step::Finished;
        qCDebug(lcLaneSim) << "vehicle left at lane position" << front_.distance;
        return false;
    case engine::PresenceTracker::Edge::None:
        break;
    }
    // Presence is common to both sides, but a line also needs this side to have seen the vehicle
    // in this scan.
    if (presence_.isPresent() && seen) {
        auto& record = isLeft ? leftRecord_ : rightRecord_;
        record.writeLine(engine::formatSideScanLine(isLeft, timeStamp, distance, ranges));
        ++(isLeft ? leftLines_ : rightLines_);
    }
    return true;
}

bool LiveStation::openRecords() {
    basePath_ = namer_();
    const struct {
        engine::RecordWriter& writer;
        const char* suffix;
    } records[] = {{leftRecord_, engine::kLeftRecordSuffix},
                   {rightRecord_, engine::kRightRecordSuffix},
                   {frontRecord_, engine::kFrontRecordSuffix}};
    for (const auto& record : records) {
        // If the second file fails, the first is already open; closeRecords releases it before the
        // failure is reported.
        if (!record.writer.open(basePath_ + record.suffix)) {
            error_ = "cannot create the record file " + basePath_ + record.suffix;
            closeRecords();
            return false;
        }
    }
    auto sideHeader = [](bool isLeft, const engine::ScannerCalibration& cal) {
        return engine::SideRecordHeader{isLeft,     cal.start,  cal.end,
                                        cal.offset, cal.height, cal.rotate};
    };
    engine::writeSideRecordHeader(leftRecord_, sideHeader(true, cal_.left), leftBackground_);
    engine::writeSideRecordHeader(rightRecord_, sideHeader(false, cal_.right), rightBackground_);
    engine::writeFrontRecordHeader(
        frontRecord_, {cal_.front.start, cal_.front.end, cal_.front.height}, watchArea_);
    // The curtain file gets no header here, and recordFront takes its open state as the sign that
    // curtain lines are wanted.
    if (recordCurtain_ && !curtainRecord_.open(basePath_ + engine::kPinRecordSuffix)) {
        error_ = "cannot create the record file " + basePath_ + engine::kPinRecordSuffix;
        closeRecords();
        return false;
    }
    return true;
}

// Also called with writers that were never opened: after a failed open, and at the end of a
// passage without a curtain record.
void LiveStation::closeRecords() {
    leftRecord_.close();
    rightRecord_.close();
    frontRecord_.close();
    curtainRecord_.close();
}

} // namespace lanesim
