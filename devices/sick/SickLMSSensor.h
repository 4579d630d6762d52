#pragma once

#include "devices/sick/AbstractSickSensor.h"
#include "devices/scanner/BeamWatch.h"
#include "devices/sick/ScanData.h"

#include <QFile>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace devices::sick {

class SickSocket;

// The access password of the scanner's "authorised client" level, as the scanner ships; the
// station reads it from its settings (section LidarType, key SickPassword) so it can be changed
// where a scanner has another.
inline constexpr const char* kDefaultSickPassword = "9C1B03DE";

// A SICK LMS as the station's front scanner: connects over CoLa A, subscribes to the scan
// telegrams and reports for every scan how far along the lane the nearest object point is
// (Scanning(0): none). It lives on the event loop of the thread that owns it.
class SickLMSSensor : public AbstractSickSensor {
    Q_OBJECT
public:
    static constexpr int kRangeEnd = scanner::frontModelParameters(engine::FrontModel::SickLms).defaultRangeEnd;
    static constexpr int kMinimumObjectPoints = 2;

    SickLMSSensor();
    SickLMSSensor(QObject* owner, const QString& name, const QString& host, int port, bool recording,
                  const QString& password = QString::fromLatin1(kDefaultSickPassword));
    ~SickLMSSensor() override;

    void stopAcquisition() override;
    void startAcquisition() override;

    // The empty-lane background for floor depth y and wall distance x (mm).
    bool buildBackground(int x, int y);
    bool hasBackground() const { return !background_.empty(); }

    // Bytes as the socket received them, in any split.
    void receive(std::string_view bytes);
    // One telegram, STX ... ETX.
    void processTelegram(std::string_view telegram);

    QString recordFileName() const { return recordFileName_; }
    const ScanConfiguration& scanConfiguration() const { return scanConfiguration_; }
    int objectDistance() const { return objectDistance_; }
    long refusedScans() const { return refusedScans_; }
    const std::string& lastRefusal() const { return lastRefusal_; }
    bool isConnected() const;
    // Every parsed scan, before its object test (the commissioning check prints them).
    void setScanObserver(std::function<void(const ScanData&)> observer) { observer_ = std::move(observer); }

signals:
    void Scanning(int distance);

public slots:
    void customEvent(QEvent* event) override;
    void configure() {}

private:
    void processScan(std::string_view telegram);
    void refuse(const std::string& why);
    void openRecord();

    SickSocket* socket_; // child of this object
    QString name_;
    QString host_;
    int port_ = 0;
    bool recording_ = false;
    QString password_;
    QString recordFileName_;
    std::string pending_;
    QFile record_;
    std::vector<int> background_;
    scanner::BeamWindow window_{0, kRangeEnd, 0};
    int objectDistance_ = 0;
    ScanConfiguration scanConfiguration_;
    long refusedScans_ = 0;
    std::string lastRefusal_;
    std::function<void(const ScanData&)> observer_;
};

} // namespace devices::sick
