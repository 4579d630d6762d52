#pragma once

#include "engine/Calibration.h"
#include "ui/settings/SettingKeys.h"

#include <QObject>
#include <QVariant>

class GLWidgetCalibration;
class QAbstractButton;
class QSpinBox;

namespace engine {
class LiveScans;
class Profilon;
} // namespace engine
namespace ui::settings {
class SettingsStore;
}

namespace ui::mainwindow {

// The calibration page beyond storing its spin boxes (the settings binder writes each value to
// the ini file): every change reaches the engine's calibration at once, the view draws the lane
// as the boxes describe it, a side scanner's lateral offset reaches its running unit, and the
// page switches the view between the side and the front layout and the live scans on and off.
class CalibrationPage : public QObject {
    Q_OBJECT
public:
    struct Controls {
        GLWidgetCalibration* view = nullptr;
        QAbstractButton* startCalibration = nullptr; // checkable
        QAbstractButton* sideScanner = nullptr;      // radio buttons
        QAbstractButton* frontScanner = nullptr;
        QSpinBox* front2Start = nullptr;
    };

    // After the settings controls are filled and bound. The scanner units publish their scans
    // into scans while the live display is on; it must outlive the engine's units.
    CalibrationPage(const Controls& controls, engine::Profilon& engine,
                    ui::settings::SettingsStore& store, engine::LiveScans& scans,
                    QObject* parent = nullptr);
    ~CalibrationPage() override;

    // The calibration the page's boxes show, as the view draws it.
    const engine::LaneCalibration& shown() const { return shown_; }
    engine::LiveScans& liveScans() { return scans_; }

    static inline constexpr const char* kStartText = "启动雷达";
    static inline constexpr const char* kPauseText = "暂停雷达";

public slots:
    void StartCalibration();
    void setSideSetting(bool checked);
    void setFrontSetting(bool checked);

private:
    void calibrationChanged(ui::settings::SettingId id, const QVariant& value);

    Controls controls_;
    engine::Profilon& engine_;
    engine::LaneCalibration shown_ = engine::LaneCalibration::defaults();
    engine::LiveScans& scans_;
};

// One of the calibration page's eighteen values (a spin box of the page).
bool isCalibrationValue(ui::settings::SettingId id);

} // namespace ui::mainwindow
