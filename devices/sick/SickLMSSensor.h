#pragma once

#include "devices/scanner/BeamWatch.h"
#include "devices/scanner/FrontSensor.h"
#include "devices/sick/ScanData.h"

#include <QFile>
#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace devices::sick {

// The access password of the scanner's "authorised client" level, as the scanner ships; the
// station reads it from its settings (section LidarType, key SickPassword) so it can be changed
// where a scanner has another.
inline constexpr const char* kDefaultSickPassword = "9C1B03DE";

// A SICK LMS as the station's front scanner: its link speaks CoLa A (CoLaProtocol.h), and every
// scan telegram tells how far along the lane the nearest object point is. With recording on,
// every scan goes into "<name>_data.utc" in the working directory.
class SickLMSSensor : public scanner::FrontSensor {
public:
    static constexpr int kRangeEnd = scanner::frontModelParameters(engine::FrontModel::SickLms).defaultRangeEnd;
    static constexpr int kMinimumObjectPoints = 2;

    explicit SickLMSSensor(const QString& name = QStringLiteral("SickLMSDefault"), bool recording = false,
                           std::string password = kDefaultSickPassword);
    ~SickLMSSensor() override;

    const scanner::FrontModelParameters& model() const override;
    std::unique_ptr<scanner::ScanProtocol> makeProtocol() const override;
    bool buildBackground(int x, int y) override;
    const std::vector<int>& background() const override { return background_; }
    bool hasBackground() const { return !background_.empty(); }
    // One telegram, STX ... ETX.
    scanner::SensorReport take(std::string_view telegram) override;
    // Opens the scan record when recording (a record that cannot be opened is logged, and the
    // scans go on without it); stopped() closes it.
    void started() override;
    void stopped() override;

    QString recordFileName() const { return recordFileName_; }
    const ScanConfiguration& scanConfiguration() const { return scanConfiguration_; }
    int objectDistance() const { return objectDistance_; }
    long refusedScans() const { return refusedScans_; }
    const std::string& lastRefusal() const { return lastRefusal_; }
    // Every parsed scan, before its object test (the commissioning check prints them).
    void setScanObserver(std::function<void(const ScanData&)> observer) { observer_ = std::move(observer); }

private:
    scanner::SensorReport takeScan(std::string_view telegram);
    void refuse(const std::string& why);

    QString name_;
    bool recording_ = false;
    std::string password_;
    QString recordFileName_;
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
