/*
 * Drives one side scanner through its measuring cycle. Control calls set state_ from outside, and
 * the acquisition thread reads it for each usable telegram to decide whether the scan feeds the
 * background, is tested for an object or is passed over. A hit updates the live profile, and hits
 * and misses alike are reported to the engine, whose answer decides when the passage is evaluated.
 * connect() has to succeed before startAcquisition(). recordMutex_ guards the record, and the
 * engine's shared lock guards the presence logic common to both sides.
 */
#include "devices/units/ROD4Scanner.h"

#include "engine/ObjectTest.h"
#include "engine/Profilon.h"
#include "devices/units/SideScanWork.h"
#include "platform/Logging.h"
#include "platform/PrivateProfile.h"
#include "platform/ProcessClock.h"

#include <chrono>

namespace devices {
namespace {

constexpr int kBackgroundSeconds = 10;
constexpr int kIdleWaitMs = 20; // how long the loop sleeps on a quiet link before asking again

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

} // namespace

ROD4Scanner::ROD4Scanner(std::string iniPath, ConnectionFactory factory, QObject* parent)
    : QObject(parent), iniPath_(std::move(iniPath)), link_(std::move(factory)) {}

ROD4Scanner::~ROD4Scanner() {
    stop();
    disconnect();
    closeRecord();
}

// Inside this class the name hides QObject::connect, so a signal connection made here needs the
// qualified name. The settings are read again at each call, so an edited file takes effect with
// the next connect.
bool ROD4Scanner::connect(bool isLeft) {
    isLeft_ = isLeft;
    const platform::PrivateProfile ini(iniPath_);
    LinkSettings settings;
    settings.name = isLeft ? "left scanner" : "right scanner";
    settings.serial = ini.readString("Connection", "Type", "TCP") == "SERIAL";
    settings.address = ini.readString("TCP", isLeft ? "IPLeft" : "IPRight", isLeft ? "192.168.60.3" : "192.168.60.4");
    settings.port = static_cast<std::uint16_t>(ini.readInt("TCP", "Port", 9008));
    settings.serialPort = ini.readString("Serial", isLeft ? "ComPortLeft" : "ComPortRight", "COM1");
    settings.baudRate = ini.readInt("Serial", "Baudrate", 57600);
    setup_.calibration.height = ini.readInt("Calibration", isLeft ? "HeightLeft" : "HeightRight", 3200);
    setup_.calibration.offset = ini.readInt("Calibration", isLeft ? "OffsetLeft" : "OffsetRight", isLeft ? -1708 : 1708);
    measureStart_ = ini.readInt("Calibration", "MeasureStart", 0);
    // With no Protocol entry the default BINARY applies and is refused below, so the entry has to
    // be present.
    const std::string protocol = ini.readString("Connection", "Protocol", "BINARY");
    cartesian_ = protocol == "ASCII_CARTESIAN";
    state_ = engine::unit::Connected;
    linkLost_ = false;

    if (protocol != "ASCII_POLAR" && protocol != "ASCII_CARTESIAN") {
        // Scans are read through the ASCII protocol only; a binary link would connect but
        // never deliver a scan, so it is refused here where the operator sees it.
        qCWarning(lcUnits).noquote() << QString::fromStdString(settings.name)
                                     << ": section Connection, Protocol" << QString::fromStdString(protocol)
                                     << "is not supported; set ASCII_POLAR or ASCII_CARTESIAN";
        return false;
    }
    return link_.connect(settings);
}

void ROD4Scanner::disconnect() {
    // The thread goes first, since it reads from the link and ends by sending on it.
    thread_.stop();
    link_.disconnect();
}

void ROD4Scanner::stop() {
    state_ = engine::unit::Stopped;
    thread_.stop();
    // Locked only after thread_.stop(), because the acquisition thread takes the same mutex to
    // write its lines.
    std::lock_guard lock(recordMutex_);
    if (record_.isOpen()) {
        qCWarning(lcUnits).noquote() << "stopped during a passage; record closed as it stands:"
                                     << QString::fromStdString(recordPath_);
        record_.close();
    }
}

void ROD4Scanner::setWindow(int start, int end, int rotate) {
    setup_.calibration.setEnd(end);
    setup_.calibration.setStart(start);
    setup_.calibration.setRotate(rotate);
}

bool ROD4Scanner::startAcquisition() {
    if (!link_.isConnected())
        return false;
    thread_.start([this] { acquisition(); });
    state_ = engine::unit::Acquiring;
    return true;
}

void ROD4Scanner::startBackground() {
    // Read once, as another thread may change state_ between the two comparisons. In any other
    // state the call does nothing.
    const int s = state_;
    if (s != engine::unit::Acquiring && s != engine::unit::BackgroundReady)
        return;
    accumulator_.restart();
    setup_.backgroundReady = false;
    // Set last: once the acquisition thread reads this state it adds scans to the accumulator,
    // which must have been restarted by then.
    state_ = engine::unit::BuildingBackground;
}

bool ROD4Scanner::readBackground(const std::string& path) {
    const auto file = engine::readBackgroundFile(path);
    if (!file) {
        qCWarning(lcUnits).noquote() << "can not open the bkg file" << QString::fromStdString(path);
        setup_.backgroundReady = false;
        return false;
    }
    // The file's window replaces the one from setWindow(), because the stored ranges belong to it.
    // The rotation stays as it was.
    setup_.calibration.setEnd(file->end);
    setup_.calibration.setStart(file->start);
    setup_.background = file->ranges;
    accumulator_.assign(file->ranges);
    setup_.backgroundReady = true;
    state_ = engine::unit::BackgroundReady;
    return true;
}

void ROD4Scanner::openRecord(const std::string& base) {
    std::lock_guard lock(recordMutex_);
    record_.close();
    recordPath_ = base + (isLeft_ ? engine::kLeftRecordSuffix : engine::kRightRecordSuffix);
    if (!record_.open(recordPath_)) {
        // Not reported here: the evaluation will find no record and say so.
        qCDebug(lcUnits).noquote() << "cannot create" << QString::fromStdString(recordPath_);
        return;
    }
    const auto& c = setup_.calibration;
    // The header takes the window and background in force now; later changes to setup_ do not
    // reach this record.
    engine::writeSideRecordHeader(record_, {isLeft_, c.start, c.end, c.offset, c.height, c.rotate},
                                  setup_.background);
}

void ROD4Scanner::closeRecord() {
    std::lock_guard lock(recordMutex_);
    record_.close();
}

// ---- the acquisition thread -------------------------------------------------------------------

void ROD4Scanner::acquisition() {
    const auto& cal = setup_.calibration;
    if (!link_.startSequence(cal.start, cal.end, 50, thread_.flag())) {
        // A false result has two causes: a stop was requested meanwhile, which is no error, or the
        // commands failed. Only with the second is the thread still meant to run, so only that is
        // logged.
        if (thread_.isRunning())
            qCWarning(lcUnits).noquote() << (isLeft_ ? "left" : "right")
                                         << "scanner did not take its start commands";
        return;
    }
    std::string telegram;
    while (thread_.isRunning()) {
        if (!link_.isConnected()) {
            endAfterLinkLoss();
            return;
        }
        // No complete telegram yet: wait up to 20 ms for data, then look at the run flag and the
        // link again, so a silent scanner does not hold up a stop.
        if (!link_.protocol().readTelegram(telegram)) {
            if (auto* c = link_.connection())
                c->waitForData(kIdleWaitMs);
            continue;
        }
        handleTelegram(telegram);
    }
    // Reached on a requested stop; after a link loss the function has already returned, with
    // nobody left to tell.
    link_.protocol().sendMeasurement(false);
}

void ROD4Scanner::handleTelegram(const std::string& telegram) {
    // The lane position and time of this scan.
    if (position_ && position_->isActive()) {
        // Taken before the telegram is unpacked, so the position moves on even when the scan is
        // dropped below. Without an active source the last distance and time stand.
        previousDistance_ = distance_;
        distance_ = position_->distance();
        timeStamp_ = platform::processSeconds();
    }
    if (!accumulator_.isAllocated())
        accumulator_.allocate(setup_.calibration.count);
    if (!rangesFromTelegram(telegram, setup_.calibration.count, cartesian_, scan_, ranges_)) {
        qCDebug(lcUnits) << "telegram shorter than the window dropped:" << telegram.size() << "bytes";
        return;
    }
    switch (state_) {
    case engine::unit::BuildingBackground:
        accumulateBackground(ranges_);
        break;
    case engine::unit::BackgroundReady:
        sleepMs(1);
        emit Waiting();
        break;
    case engine::unit::Waiting:
        closeRecord();
        sleepMs(1);
        emit Waiting();
        break;
    case engine::unit::Measuring:
        sleepMs(1);
        measureScan(ranges_);
        break;
    default:
        break;
    }
}

void ROD4Scanner::accumulateBackground(const std::vector<std::uint16_t>& ranges) {
    if (!accumulator_.addScan(ranges, kBackgroundSeconds)) {
        emit Scanning(0);
        return;
    }
    setup_.background = accumulator_.ranges();
    setup_.backgroundReady = true;
    const auto& c = setup_.calibration;
    const char* file = isLeft_ ? engine::kLeftBackgroundFile : engine::kRightBackgroundFile;
    if (!engine::writeBackgroundFile(file, c.start, c.end, setup_.background))
        qCWarning(lcUnits) << "background file not written:" << file; // kept in memory
    emit BackgroundOK();
    // For these 500 ms state_ is still BuildingBackground and no telegram is read; a
    // startBackground() call in that time is ignored.
    sleepMs(500);
    state_ = engine::unit::BackgroundReady;
    qCDebug(lcUnits) << "bkgOK!";
}

void ROD4Scanner::measureScan(const std::vector<std::uint16_t>& ranges) {
    // assign() resets every point, so nothing from the previous scan carries over into this test.
    points_.assign(ranges.size(), engine::ScanPoint{});
    for (std::size_t i = 0; i < ranges.size(); ++i)
        points_[i].range = ranges[i];
    const bool seen = engine::sideObjectTest(points_, engine::ObjectTestVariant::Live,
                                             engine::liveMinimumObjectBeams(measureStart_), isLeft_,
                                             setup_.calibration, setup_.background, setup_.backgroundReady);
    if (seen) {
        emit Scanning(distance_);
        if (engine_) {
            // Covers only the profile and is released before reportPresence() takes the shared
            // lock, so this function does not hold the two together.
            std::lock_guard sideLock(isLeft_ ? engine_->locks().left : engine_->locks().right);
            buildLiveProfile(points_, isLeft_, setup_.calibration, distance_, timeStamp_, liveProfile_);
        }
    }
    reportPresence(seen, &ranges);
}

void ROD4Scanner::reportPresence(bool objectSeen, const std::vector<std::uint16_t>* ranges) {
    if (!engine_)
        return;
    std::lock_guard shared(engine_->locks().shared);
    // recordMutex_ is not held across updatePresence() or evaluatePassage(): the engine may open
    // or close this unit's record from there, and a thread cannot lock a std::mutex twice. Where
    // both are needed, the shared lock comes first.
    if (engine_->updatePresence(isLeft_, objectSeen)) {
        if (objectSeen) {
            engine_->addLiveProfile(liveProfile_);
            std::lock_guard lock(recordMutex_);
            if (record_.isOpen() && ranges)
                record_.writeLine(engine::formatSideScanLine(isLeft_, timeStamp_, distance_, *ranges));
        }
    } else {
        engine_->evaluatePassage();
    }
}

// The scanner is gone. A vehicle this side was following is taken as out of its sight, so the
// engine sees the passage end and evaluates what was recorded (or refuses it with its own
// message); then the unit stops.
void ROD4Scanner::endAfterLinkLoss() {
    linkLost_ = true;
    const QString text = QString("%1 scanner connection lost: %2")
                             .arg(isLeft_ ? "left" : "right",
                                  QString::fromStdString(link_.connection() ? link_.connection()->lastError() : ""));
    qCWarning(lcUnits).noquote() << text;
    // A full window of misses leaves no earlier hit in the presence window. The ranges are null
    // because there is no scan, and a miss does not read them.
    if (state_ == engine::unit::Measuring)
        for (int scan = 0; scan < engine::PresenceTracker::kWindowLength; ++scan)
            reportPresence(false, nullptr);
    closeRecord();
    state_ = engine::unit::Stopped;
    // A request and not stop(): this runs on the acquisition thread itself, which cannot wait for
    // its own end.
    thread_.requestStop();
    emit LinkLost(text);
}

} // namespace devices
