#include "devices/sick/SickLMSSensor.h"

#include "devices/sick/CoLaTelegrams.h"
#include "devices/sick/SickFrameEvent.h"
#include "devices/sick/SickRecord.h"
#include "devices/sick/SickSocket.h"
#include "platform/Logging.h"

namespace devices::sick {

SickLMSSensor::SickLMSSensor()
    : SickLMSSensor(nullptr, QStringLiteral("SickLMSDefault"), QStringLiteral("192.168.0.18"), 1211, false) {}

SickLMSSensor::SickLMSSensor(QObject* owner, const QString& name, const QString& host, int port, bool recording,
                             const QString& password)
    : socket_(new SickSocket(this)), name_(name), host_(host), port_(port), recording_(recording),
      password_(password), recordFileName_(name + QString::fromLatin1(kSickRecordSuffix.data(),
                                                                       static_cast<int>(kSickRecordSuffix.size()))) {
    (void)owner; // the sensor is owned by whoever created it, not by a Qt parent
    connect(socket_, &SickSocket::configuration, this, &SickLMSSensor::configure);
}

SickLMSSensor::~SickLMSSensor() { record_.close(); }

bool SickLMSSensor::isConnected() const { return socket_->isConnected(); }

void SickLMSSensor::startAcquisition() {
    socket_->connectToServer(host_, port_);
    // Written before the connection is made, the telegrams wait in the socket and go out once
    // it is connected.
    for (const std::string& command : cola::startSequence(password_.toStdString()))
        socket_->sendToServer(QString::fromStdString(command));
    if (recording_)
        openRecord();
}

void SickLMSSensor::openRecord() {
    record_.close();
    record_.setFileName(recordFileName_);
    if (!record_.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // The scans go on without their record; the station keeps measuring.
        qCWarning(lcSick).noquote() << QString("cannot open the scan record %1 (%2); the scans are not recorded")
                                           .arg(recordFileName_, record_.errorString());
    }
}

void SickLMSSensor::stopAcquisition() {
    socket_->sendToServer(QString::fromLatin1(cola::kUnsubscribeCommand.data(),
                                              static_cast<int>(cola::kUnsubscribeCommand.size())));
    socket_->closeSocket();
    if (recording_)
        record_.close();
}

bool SickLMSSensor::buildBackground(int x, int y) {
    background_.clear();
    background_ = scanner::buildBackground(scanner::sickAngleTables(), window_, window_.pointCount(), x, y);
    for (std::size_t j = 0; j < background_.size(); ++j)
        qCDebug(lcSick).noquote() << QString::asprintf("BackgroundDatas[%d]:%d", static_cast<int>(j), background_[j]);
    if (background_.empty())
        qCWarning(lcSick) << "no background: FrontX" << x << "and FrontY" << y << "must both be positive";
    return !background_.empty();
}

void SickLMSSensor::customEvent(QEvent* event) {
    if (event->type() != SickFrameEvent::kType)
        return;
    const SickFrame& frame = static_cast<SickFrameEvent*>(event)->frame();
    receive(std::string_view(frame.bytes.constData(), static_cast<std::size_t>(frame.bytes.size())));
}

void SickLMSSensor::receive(std::string_view bytes) {
    const cola::CutResult cut = cola::cutTelegrams(pending_, bytes);
    for (const std::string& telegram : cut.telegrams)
        processTelegram(telegram);
}

void SickLMSSensor::processTelegram(std::string_view telegram) {
    switch (telegramKind(telegram)) {
    case TelegramKind::ScanData:
        processScan(telegram);
        break;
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
}

void SickLMSSensor::refuse(const std::string& why) {
    lastRefusal_ = why;
    // Told once and then every thousandth time: a scanner set up wrongly sends nothing else.
    if (refusedScans_++ % 1000 == 0)
        qCWarning(lcSick).noquote() << QString("scan telegram refused (%1 so far): %2")
                                           .arg(refusedScans_)
                                           .arg(QString::fromStdString(why));
}

void SickLMSSensor::processScan(std::string_view telegram) {
    const ScanDataResult parsed = parseScanData(telegram);
    if (!parsed.scan) {
        refuse(parsed.error);
        return;
    }
    const ScanData& scan = *parsed.scan;
    if (observer_)
        observer_(scan);
    if (recording_ && record_.isOpen()) {
        const std::string bytes = sickRecordBytes(scan);
        record_.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    if (background_.empty()) {
        emit Scanning(0);
        return;
    }
    const SickChannel* dist = scan.channel("DIST1");
    const std::size_t have = dist ? dist->values.size() : 0;
    if (have < static_cast<std::size_t>(window_.rangeEnd)) {
        refuse("DIST1 holds " + std::to_string(have) + " values, the object test needs " +
               std::to_string(window_.rangeEnd));
        return;
    }
    const scanner::BeamDetection test =
        scanner::detectObject(scanner::sickAngleTables(), window_, dist->values, background_, kMinimumObjectPoints);
    if (!test.found) {
        emit Scanning(0);
        return;
    }
    objectDistance_ = test.nearest;
    qCDebug(lcSick) << "object in" << objectDistance_;
    if (objectDistance_ > 0)
        emit Scanning(objectDistance_);
}

} // namespace devices::sick
