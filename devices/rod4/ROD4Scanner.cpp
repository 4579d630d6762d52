/*
 * Runs one side scanner from its connection to the recorded passage. startAcquisition starts a
 * thread on which the link passes telegrams to handleTelegram; that turns each into ranges, works
 * out when it was taken and then acts by state_: it adds to a background, idles, or tests for an
 * object and lets reportScan tell the engine and write the record. Calls from other threads steer
 * this by changing state_ and the setup. setupMutex_ guards the setup and recordMutex_ the record,
 * and the two are never held together here.
 */
#include "devices/rod4/ROD4Scanner.h"

#include "devices/rod4/ScanRanges.h"

#include <QStringList>
#include "engine/LiveScans.h"
#include "engine/ObjectDetection.h"
#include "engine/Presence.h"
#include "engine/ScanSteps.h"
#include "platform/Logging.h"
#include "platform/ProcessClock.h"

#include <chrono>
#include <thread>

namespace devices {
namespace {

using engine::UnitState;

// Handed to the accumulator with each background scan; the unit keeps no timer of its own for the
// averaging.
constexpr int kBackgroundSeconds = 10;

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

} // namespace

ROD4Scanner::ROD4Scanner(link::ConnectionFactory factory, QObject* parent)
    : engine::SideScannerUnit(parent), link_(std::move(factory)) {}

ROD4Scanner::~ROD4Scanner() {
    // The thread has to end before the members go: the mutexes, buffers and record it uses are
    // declared after thread_ and would be destroyed ahead of it.
    stop();
    disconnect();
    closeRecord();
}

bool ROD4Scanner::connect(bool isLeft, const engine::StationConfig& config) {
    // isLeft_, cartesian_ and minimumObjectBeams_ are written below outside setupMutex_, so the
    // thread that reads them is stopped first.
    thread_.stop();
    isLeft_ = isLeft;
    linkConfig_ = isLeft ? config.left : config.right;
    {
        std::lock_guard lock(setupMutex_);
        const engine::ScannerCalibration& cal = isLeft ? config.lane.left : config.lane.right;
        // Just height and offset come from the configuration; the window's start, end and rotation
        // stay as setWindow or a background file left them.
        setup_.calibration.height = cal.height;
        setup_.calibration.offset = cal.offset;
    }
    minimumObjectBeams_ = engine::liveMinimumObjectBeams(config.lane.measureStart);
    cartesian_ = config.sideProtocol == "ASCII_CARTESIAN";
    state_ = UnitState::Connected;

    const char* name = isLeft ? "left scanner" : "right scanner";
    if (config.sideProtocol != "ASCII_POLAR" && config.sideProtocol != "ASCII_CARTESIAN") {
        // Scans are read through the ASCII protocol only; a binary link would connect but
        // never deliver a scan, so it is refused here where the operator sees it.
        qCWarning(lcUnits).noquote() << name << ": section Connection, Protocol"
                                     << QString::fromStdString(config.sideProtocol)
                                     << "is not supported; set ASCII_POLAR or ASCII_CARTESIAN";
        return false;
    }
    return link_.connect(linkConfig_, name);
}

void ROD4Scanner::disconnect() {
    // Acquisition runs on the link, so it ends before the link is taken down.
    thread_.stop();
    link_.disconnect();
}

void ROD4Scanner::stop() {
    // Set ahead of stopping the thread, so a telegram that reaches the state switch from here on
    // is not measured.
    state_ = UnitState::Stopped;
    thread_.stop();
    std::lock_guard lock(recordMutex_);
    if (record_.isOpen()) {
        qCWarning(lcUnits).noquote() << "stopped during a passage; record closed as it stands:"
                                     << QString::fromStdString(recordPath_);
        record_.close();
    }
}

void ROD4Scanner::setWindow(int start, int end, int rotate) {
    std::lock_guard lock(setupMutex_);
    setup_.calibration.setEnd(end);
    setup_.calibration.setStart(start);
    setup_.calibration.setRotate(rotate);
}

bool ROD4Scanner::startAcquisition() {
    if (!link_.isConnected())
        return false;
    // Set before the thread starts, so the first telegram already finds the new state; without a
    // connection the old state stays.
    state_ = UnitState::Acquiring;
    thread_.start([this] { acquisition(); });
    return true;
}

void ROD4Scanner::startBackground() {
    // handleTelegram reads state_ under this same lock, so clearing the sums and changing the
    // state are one step to it, and no scan is added to a half-reset background.
    std::lock_guard lock(setupMutex_);
    const UnitState s = state_;
    // A request is ignored while waiting, measuring or stopped, and also while a background is
    // already being built, so a second request does not restart the sums.
    if (s != UnitState::Acquiring && s != UnitState::BackgroundReady)
        return;
    accumulator_.restart();
    setup_.backgroundReady = false;
    state_ = UnitState::BuildingBackground;
}

void ROD4Scanner::abandonBackground() {
    std::lock_guard lock(setupMutex_);
    if (state_ != UnitState::BuildingBackground)
        return;
    QStringList steps;
    for (int beam : accumulator_.silentBeams())
        steps << QString::number(setup_.calibration.start + beam);
    // Silent beams count from 0 at the start of the window, and the log gives scanner steps: with
    // start 40, beam 3 is logged as 43.
    qCWarning(lcUnits).noquote() << (isLeft_ ? "left" : "right") << "scanner: no background after"
                                 << accumulator_.scans() << "counted scans; beams that never echoed:"
                                 << (steps.isEmpty() ? QStringLiteral("none") : steps.join(QStringLiteral(", ")));
    accumulator_.restart();
    setup_.backgroundReady = false;
    state_ = UnitState::Acquiring;
}

bool ROD4Scanner::readBackground(const std::string& path) {
    // Read before the lock is taken, so scans are not held up by the disk.
    const auto file = engine::readBackgroundFile(path);
    std::lock_guard lock(setupMutex_);
    if (!file) {
        qCWarning(lcUnits).noquote() << "can not open the bkg file" << QString::fromStdString(path);
        // Only the ready flag changes on failure: the old ranges and state_ stay, but the ranges
        // no longer count as a background.
        setup_.backgroundReady = false;
        return false;
    }
    setup_.calibration.setEnd(file->end);
    setup_.calibration.setStart(file->start);
    setup_.background = file->ranges;
    accumulator_.assign(file->ranges);
    setup_.backgroundReady = true;
    state_ = UnitState::BackgroundReady;
    return true;
}

void ROD4Scanner::openRecord(const std::string& base) {
    engine::SideRecordHeader header;
    std::vector<int> background;
    {
        // The header and background are copied under one lock, so they belong to the same setup,
        // and that lock is released before recordMutex_ is taken.
        std::lock_guard lock(setupMutex_);
        const auto& c = setup_.calibration;
        header = {isLeft_, c.start, c.end, c.offset, c.height, c.rotate};
        background = setup_.background;
    }
    std::lock_guard lock(recordMutex_);
    // A record still open from an earlier passage is closed before its path is replaced.
    record_.close();
    recordPath_ = base + (isLeft_ ? engine::kLeftRecordSuffix : engine::kRightRecordSuffix);
    if (!record_.open(recordPath_)) {
        // Not reported here: the evaluation will find no record and say so.
        qCDebug(lcUnits).noquote() << "cannot create" << QString::fromStdString(recordPath_);
        return;
    }
    engine::writeSideRecordHeader(record_, header, background);
}

void ROD4Scanner::closeRecord() {
    std::lock_guard lock(recordMutex_);
    record_.close();
}

// ---- the acquisition thread -------------------------------------------------------------------

void ROD4Scanner::acquisition() {
    int first = 0, last = 0;
    {
        std::lock_guard lock(setupMutex_);
        first = setup_.calibration.start;
        last = setup_.calibration.end;
    }
    // The hooks capture this and are called from inside run(), so the unit must outlive that call.
    Rod4Link::RunHooks hooks;
    hooks.telegram = [this](const std::string& telegram) {
        return handleTelegram(telegram) ? scanner::TelegramUse::Scan : scanner::TelegramUse::NotAScan;
    };
    hooks.state = [this](engine::LinkState state) { setLinkState(state); };
    hooks.lost = [this](const std::string& why) { afterLinkLoss(why); };
    // The protocol keeps this segment and uses it in its start sequence, so it is set before
    // run().
    link_.setSegment(first, last, 50);
    link_.run(thread_.flag(), hooks);
}

bool ROD4Scanner::handleTelegram(const std::string& telegram) {
    // Read before waiting for the lock, so a busy setup does not make the scan look later than it
    // was.
    const double arrival = platform::processSeconds();
    std::unique_lock lock(setupMutex_);
    if (!accumulator_.isAllocated())
        accumulator_.allocate(setup_.calibration.count);
    if (!rangesFromTelegram(telegram, setup_.calibration.count, cartesian_, scan_, ranges_)) {
        qCDebug(lcUnits) << "telegram shorter than the window dropped:" << telegram.size() << "bytes";
        return false;
    }
    // The time this scan was taken (every scan keeps the clock up to date), and the lane
    // position at that time.
    const double taken = clock_.taken(scan_.scanNumber, arrival);
    // While no source is active, distance_ and timeStamp_ keep their last values.
    if (position_ && position_->isActive()) {
        timeStamp_ = taken;
        distance_ = position_->distanceAt(timeStamp_);
    }
    showScan();
    switch (state_.load()) {
    case UnitState::BuildingBackground:
        // False until the background is complete; each such scan is reported with distance 0. The
        // lock is released before the signal because a directly connected slot runs on this thread
        // and may call back into a method that takes it.
        if (!accumulator_.addScan(ranges_, kBackgroundSeconds)) {
            lock.unlock();
            emit Scanning(0);
            return true;
        }
        setup_.background = accumulator_.ranges();
        setup_.backgroundReady = true;
        // finishBackground takes setupMutex_ itself, and locking it twice on one thread would
        // deadlock.
        lock.unlock();
        finishBackground();
        break;
    case UnitState::BackgroundReady:
        lock.unlock();
        sleepMs(1);
        emit Waiting();
        break;
    case UnitState::Waiting:
        lock.unlock();
        // Any record left open by the passage is closed by the first scan handled in this state,
        // after setupMutex_ has been released.
        closeRecord();
        sleepMs(1);
        emit Waiting();
        break;
    case UnitState::Measuring: {
        sleepMs(1);
        const engine::SideScanSetup scanSetup{isLeft_, setup_.calibration, setup_.background,
                                              setup_.backgroundReady, minimumObjectBeams_};
        // The test runs under the lock, so window, offset and background cannot change halfway
        // through a scan. What it leaves in points_ and liveProfile_ belongs to this thread and
        // can be used after the unlock.
        const bool seen = engine::takeSideScan(ranges_, scanSetup, distance_, timeStamp_, points_, liveProfile_);
        // The engine hears of the scan without this unit's lock held: it may open or close
        // this unit's record on the way.
        lock.unlock();
        if (seen)
            emit Scanning(distance_);
        // Misses are reported too: the engine needs them to see the vehicle leave.
        reportScan(seen);
        break;
    }
    default:
        break;
    }
    return true;
}

void ROD4Scanner::setLateralOffset(int offset) {
    std::lock_guard lock(setupMutex_);
    // Takes effect with the next scan, since handleTelegram holds the lock while it evaluates one.
    setup_.calibration.offset = offset;
}

void ROD4Scanner::showScan() const {
    engine::LiveScans* scans = liveScans();
    // The points are worked out only while somebody is watching, which spares the conversion on
    // every other scan.
    if (scans == nullptr || !scans->watching())
        return;
    const engine::ScannerCalibration& cal = setup_.calibration;
    // A background still being averaged is not shown: its sums are not ranges yet.
    std::vector<engine::LanePoint> background;
    if (setup_.backgroundReady)
        background = engine::sideScanPoints(isLeft_, cal, setup_.background);
    scans->publish(isLeft_ ? engine::LaneScanner::Left : engine::LaneScanner::Right,
                   engine::sideScanPoints(isLeft_, cal, ranges_), std::move(background));
}

void ROD4Scanner::finishBackground() {
    int start = 0, end = 0;
    std::vector<int> background;
    {
        std::lock_guard lock(setupMutex_);
        start = setup_.calibration.start;
        end = setup_.calibration.end;
        // Copied so that the file is written and the signal sent without the lock.
        background = setup_.background;
    }
    const char* file = isLeft_ ? engine::kLeftBackgroundFile : engine::kRightBackgroundFile;
    if (!engine::writeBackgroundFile(file, start, end, background))
        qCWarning(lcUnits) << "background file not written:" << file; // kept in memory
    emit BackgroundOK();
    // This pause is on the acquisition thread, so no telegram is handled during it, and state_
    // reads BackgroundReady only afterwards.
    sleepMs(500);
    state_ = UnitState::BackgroundReady;
    qCDebug(lcUnits) << "bkgOK!";
}

void ROD4Scanner::reportScan(bool objectSeen) {
    if (!feed_)
        return;
    // Called without recordMutex_, because the engine may call openRecord or closeRecord from here
    // and both take it. The record is looked at only afterwards, so one opened during this call
    // already receives the present scan.
    const bool present = feed_->sideScanTaken(isLeft_, objectSeen, objectSeen ? &liveProfile_ : nullptr);
    // A line needs both the engine's answer that a vehicle is present and an object in this very
    // scan; a miss within a passage leaves no line.
    if (present && objectSeen) {
        std::lock_guard lock(recordMutex_);
        if (record_.isOpen())
            record_.writeLine(engine::formatSideScanLine(isLeft_, timeStamp_, distance_, ranges_));
    }
}

// The scanner is gone (the link already reads Retrying, so the engine refuses a passage under
// way). A vehicle this side was following is taken as out of its sight, so that the engine sees
// the passage end; the unit keeps its state and background and tries the link again.
void ROD4Scanner::afterLinkLoss(const std::string& why) {
    const QString text = QString::fromStdString(why);
    qCWarning(lcUnits).noquote() << text << "; trying again";
    clock_.reset(); // a scanner that comes back counts its scans afresh
    // One miss is reported for each place in the presence window, so no earlier sighting is left
    // in it. The state is checked once, so the full number is sent even if the engine changes it
    // on the way.
    if (state_ == UnitState::Measuring)
        for (int scan = 0; scan < engine::PresenceTracker::kWindowLength; ++scan)
            reportScan(false);
    closeRecord();
    emit LinkLost(text);
}

} // namespace devices
