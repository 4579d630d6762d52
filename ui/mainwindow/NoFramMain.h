#pragma once

#include "ui/login/LoginState.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>

class QSettings;
class QSystemTrayIcon;

namespace Ui {
class NoFramMain;
}

namespace engine {
class LiveScans;
class Profilon;
class LightCurtain;
struct PassageData;
} // namespace engine

namespace devices::led {
class LedBoardState;
}
namespace station {
class MeasuringCycle;
class Station;
}
namespace ui::settings {
class SettingsStore;
}
namespace ui::login {
class ChangeUserPage;
class UsersPage;
} // namespace ui::login
namespace ui::workflow {
class AxleDistanceStep;
class MeasurementWorkflow;
class VehicleTypeSelector;
} // namespace ui::workflow
namespace ui::records {
class RecordsController;
class ReportController;
} // namespace ui::records
namespace devices {
class LedBoard;
} // namespace devices
namespace ui::remote {
class RemoteCommands;
class RemoteLink;
} // namespace ui::remote
namespace ui::mainwindow {
class CalibrationPage;
class ExitSequence;
class MeasuringControls;
class PageNavigator;
class PassageView;
class SettingsEffects;
class StationIdentityTab;
class WindowDragger;
} // namespace ui::mainwindow

inline constexpr const char* kMainWindowTitle = "机动车外廓尺寸测量系统2.0";
inline constexpr const char* kMainWindowHeader = "-- 机动车外廓尺寸测量系统2.0 --";
inline constexpr const char* kTrayToolTip = "车辆外廓尺寸测量系统";

// The station's main window: frameless, fixed 1280 x 720, the measuring page with five pages
// sliding over it and the change-user page dropping down from the top. It builds the station
// (engine, lane units, devices) and places the pages; the measuring page's controls live in
// MeasuringControls, the records' in the records and report controllers.
class NoFramMain : public QWidget {
    Q_OBJECT
public:
    // The engine is built for the lane described by the ini file in the working directory;
    // nothing connects to a scanner until the devices are switched on. userStore: the
    // station's per-user settings store; nullptr opens the program's own.
    explicit NoFramMain(ui::login::LoginState& state = ui::login::LoginState::process(),
                        QSettings* userStore = nullptr, QWidget* parent = nullptr);
    ~NoFramMain() override;

    station::Station& station() { return *station_; }
    engine::Profilon& engine() { return *engine_; }
    station::MeasuringCycle& cycle();
    ui::mainwindow::PageNavigator& pages() { return *navigator_; }
    ui::settings::SettingsStore& settings() { return *settings_; }
    ui::login::ChangeUserPage& changeUserPage() { return *changeUserPage_; }
    ui::mainwindow::MeasuringControls& measuring() { return *measuring_; }
    ui::workflow::MeasurementWorkflow& workflow();
    ui::workflow::VehicleTypeSelector& vehicleTypes();
    devices::LedBoard& ledBoard();
    ui::workflow::AxleDistanceStep& axleDistances();
    // The SDK board's state (board type 1), else nullptr.
    devices::led::LedBoardState* ledSdkState();
    ui::mainwindow::CalibrationPage& calibrationPage() { return *calibrationPage_; }
    ui::records::RecordsController& records() { return *records_; }
    ui::records::ReportController& report() { return *report_; }
    // The controlling host's link; nullptr in local control mode.
    ui::remote::RemoteLink* remoteLink() { return remoteLink_; }

    // How the offline test asks for a record file (a file dialog unless replaced).
    void setOfflineFileChooser(std::function<QString()> chooser);
    // Today's next measurement number, as start-up worked it out.
    void setDailySerialCounter(int counter);

public slots:
    void PreviewClose();
    void widget3DResize();
    void Change3D2D(bool b);
    void widgetUsersInOut();
    void widgetSystemSettingInOut();
    void widgetReportQueryInOut();
    void widgetPrintPreviewInOut();
    void widgetCalibrationInOut();
    void widgetChangeUserInOut();
    void ChangeUserLogin();
    void ExitSystem();
    // "设置" of the settings page's "用户信息" tab: the station identity in the SETTING row.
    void SetDepartment();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void connectFrameAndPages();
    void connectRecordsAndSettings();
    void buildRecords();
    bool recordShown() const;
    void onUserChanged(const QString& name);
    // Remote control mode: the socket bound, the status sent every 100 ms.
    void startRemoteLink();

    std::unique_ptr<Ui::NoFramMain> form_;
    ui::login::LoginState& state_;
    // Before the station: the engine's units publish scans into it until they stop.
    std::unique_ptr<engine::LiveScans> liveScans_;
    // The engine, the lane's units and the measuring cycle; engine_ is its engine.
    std::unique_ptr<station::Station> station_;
    engine::Profilon* engine_ = nullptr;
    std::unique_ptr<QSettings> ownUserStore_;
    QSettings* userStore_ = nullptr;
    std::unique_ptr<ui::settings::SettingsStore> settings_;
    QPixmap background_;
    ui::login::UsersPage* usersPage_;
    ui::login::ChangeUserPage* changeUserPage_;
    ui::mainwindow::PageNavigator* navigator_;
    ui::mainwindow::WindowDragger* dragger_;
    ui::mainwindow::StationIdentityTab* identityTab_ = nullptr;
    std::unique_ptr<ui::mainwindow::ExitSequence> exit_;
    std::unique_ptr<ui::mainwindow::SettingsEffects> settingsEffects_;
    // Destroyed before the engine: it takes the live scans back from the units.
    std::unique_ptr<ui::mainwindow::CalibrationPage> calibrationPage_;
    std::unique_ptr<ui::mainwindow::PassageView> passageView_;
    std::unique_ptr<ui::mainwindow::MeasuringControls> measuring_;
    ui::records::RecordsController* records_ = nullptr;
    ui::records::ReportController* report_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    std::unique_ptr<ui::remote::RemoteCommands> remoteCommands_;
    ui::remote::RemoteLink* remoteLink_ = nullptr;
    // Old passages into month archives (records/archive); stopped first when the window goes.
};
