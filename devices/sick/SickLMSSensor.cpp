/*
 * Turns scanner telegrams into lane-position reports by comparing each scan with a prepared
 * background. take() sorts telegrams by kind and passes scans to takeScan(), which informs the
 * observer, writes the record when recording, and then tests DIST1 for an object. Until
 * buildBackground() has succeeded, accepted scans report position 0. started() and stopped() open
 * and close the record file around a run.
 */
#include "devices/sick/SickLMSSensor.h"

#include "devices/sick/CoLaProtocol.h"
#include "devices/sick/SickRecord.h"
#include "platform/Logging.h"

namespace devices::sick {

using scanner::SensorReport;

namespace {
const scanner::FrontModelParameters& kModel = scanner::frontModelParameters(engine::FrontModel::SickLms);
} // namespace

SickLMSSensor::SickLMSSensor(const QString& name, bool recording, std::string password)
    : name_(name), recording_(recording), password_(std::move(password)),
      recordFileName_(name + QString::fromLatin1(kSickRecordSuffix.data(), static_cast<int>(kSickRecordSuffix.size()))) {}

SickLMSSensor::~SickLMSSensor() { record_.close(); }

const scanner::FrontModelParameters& SickLMSSensor::model() const { return kModel; }

std::unique_ptr<scanner::ScanProtocol> SickLMSSensor::makeProtocol() const {
    return std::make_unique<CoLaProtocol>(password_);
}

void SickLMSSensor::started() {
    if (!recording_)
        return;
    // QFile does not open a file that is already open, so a repeated started() has to close it
    // first. Append keeps the records of earlier runs.
    record_.close();
    record_.setFileName(recordFileName_);
    if (!record_.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // The scans go on without their record; the station keeps measuring.
        qCWarning(lcSick).noquote() << QString("cannot open the scan record %1 (%2); the scans are not recorded")
                                           .arg(recordFileName_, record_.errorString());
    }
}

void SickLMSSensor::stopped() { record_.close(); }

bool SickLMSSensor::buildBackground(int x, int y) {
    // The result replaces the old background even when it is empty, so a failed call also switches
    // off the object test in takeScan().
    background_ = scanner::buildBackground(scanner::sickAngleTables(), window_, kModel.backgroundPoints, x, y);
    for (std::size_t j = 0; j < background_.size(); ++j)
        qCDebug(lcSick).noquote() << QString::asprintf("BackgroundDatas[%d]:%d", static_cast<int>(j), background_[j]);
    if (background_.empty())
        qCWarning(lcSick) << "no background: FrontX" << x << "and FrontY" << y << "must both be positive";
    return !background_.empty();
}

SensorReport SickLMSSensor::take(std::string_view telegram) {
    switch (telegramKind(telegram)) {
    case TelegramKind::ScanData:
        return takeScan(telegram);
    case TelegramKind::ScanConfiguration:
        if (const auto c = parseScanConfiguration(telegram)) {
            scanConfiguration_ = *c;
            qCInfo(lcSick) << "Scan configuration message !";
            qCInfo(lcSick).nospace() << "(Scan config) Frequency : " << c->frequency << ", Resolution : " << c->resolution;
            qCInfo(lcSick).nospace() << "(Scan config) Start angle : " << c->startAngle << ", Stop angle : " << c->stopAngle;
        }
        break;
    case TelegramKind::Other:
        break; // acknowledgements of the configuration telegrams
    }
    return SensorReport::notAScan();
}

void SickLMSSensor::refuse(const std::string& why) {
    // Kept for every refusal, logged or not; the log lines appear at counts 1, 1001, 2001 and so
    // on.
    lastRefusal_ = why;
    // Told once and then every thousandth time: a scanner set up wrongly sends nothing else.
    if (refusedScans_++ % 1000 == 0)
        qCWarning(lcSick).noquote() << QString("scan telegram refused (%1 so far): %2")
                                           .arg(refusedScans_)
                                           .arg(QString::fromStdString(why));
}

SensorReport SickLMSSensor::takeScan(std::string_view telegram) {
    const ScanDataResult parsed = parseScanData(telegram);
    if (!parsed.scan) {
        refuse(parsed.error);
        return SensorReport::notAScan();
    }
    const ScanData& scan = *parsed.scan;
    // Observer and record come before the DIST1 check, so a scan refused there has still been
    // shown and written.
    if (observer_)
        observer_(scan);
    if (recording_ && record_.isOpen()) {
        const std::string bytes = sickRecordBytes(scan);
        record_.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    // The scanner counts its scans and tells its scanning frequency (1/100 Hz) in each of them.
    const double period = scan.scanFrequency > 0 ? 100.0 / scan.scanFrequency : kModel.scanPeriod;
    // A scanFrequency of 2500 is 25 Hz and gives 100.0 / 2500 = 0.04 s; a frequency of 0 takes the
    // model's period, which avoids dividing by zero.
    const auto report = [&](std::optional<int> position) {
        return SensorReport::scan(position, static_cast<std::int64_t>(scan.scanCounter), period);
    };
    if (background_.empty())
        return report(0);
    const SickChannel* dist = scan.channel("DIST1");
    const std::size_t have = dist ? dist->values.size() : 0;
    // A missing DIST1 counts as 0 values, so with a positive rangeEnd it is refused here, before
    // dist is dereferenced below.
    if (have < static_cast<std::size_t>(window_.rangeEnd)) {
        refuse("DIST1 holds " + std::to_string(have) + " values, the object test needs " +
               std::to_string(window_.rangeEnd));
        return SensorReport::notAScan();
    }
    const scanner::BeamDetection found =
        scanner::detectObject(scanner::sickAngleTables(), window_, dist->values, background_, kMinimumObjectPoints);
    if (!found.found)
        return report(0);
    objectDistance_ = found.nearest;
    qCDebug(lcSick) << "object in" << objectDistance_;
    // Position 0 already means that no object was found, so an object without a positive distance
    // is reported with no position. objectDistance_ keeps the last find through later empty scans.
    return objectDistance_ > 0 ? report(objectDistance_) : report(std::nullopt);
}

} // namespace devices::sick
