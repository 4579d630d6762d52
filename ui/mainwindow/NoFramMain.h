#pragma once

#include "ui/login/LoginState.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;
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

namespace devices::instruments {
class AxleDistancePoll;
class LightCurtainReader;
class WeightPoll;
}
namespace devices::led {
class LedBoardState;
}
namespace station {
class MeasuringCycle;
class Station;
struct DeviceSettings;
}
namespace network {
class InspectionNetwork;
class UploadOutbox;
struct InspectionKeys;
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
class CameraPictures;
class WeighingStep;
class InspectionNetworkFlow;
class LedAnnouncer;
class MeasurementWorkflow;
class VehicleTypeSelector;
struct MeasuringPage;
} // namespace ui::workflow

namespace view3d {
enum class PresetView;
}

namespace ui::records {
class RecordsController;
class ReportController;
} // namespace ui::records

namespace devices {
class LaneCamera;
class LedBoard;
} // namespace devices

namespace ui::remote {
class RemoteCommands;
class RemoteLink;
} // namespace ui::remote

namespace ui::mainwindow {
class CalibrationPage;
class ExitSequence;
class PageNavigator;
class SettingsEffects;
class StationIdentityTab;
class WindowDragger;
} // namespace ui::mainwindow

inline constexpr const char* kMainWindowTitle = "机动车外廓尺寸测量系统2.0";
inline constexpr const char* kMainWindowHeader = "-- 机动车外廓尺寸测量系统2.0 --";
inline constexpr const char* kTrayToolTip = "车辆外廓尺寸测量系统";

// The station's main window: frameless, fixed 1280 x 720, the measuring page with five pages
// sliding over it and the change-user page dropping down from the top. It owns the engine.
// The slots keep the operator-action names; each concern lives in its own helper.
class NoFramMain : public QWidget {
    Q_OBJECT
public:
    // The engine is built for the lane described by the ini file in the working directory;
    // nothing connects to a scanner until the devices are switched on. userStore: the
    // station's per-user settings store; nullptr opens the program's own.
    explicit NoFramMain(ui::login::LoginState& state = ui::login::LoginState::process(),
                        QSettings* userStore = nullptr, QWidget* parent = nullptr);
    ~NoFramMain() override;

    engine::Profilon& engine() { return *engine_; }
    station::MeasuringCycle& cycle();
    ui::mainwindow::PageNavigator& pages() { return *navigator_; }
    ui::settings::SettingsStore& settings() { return *settings_; }
    ui::login::ChangeUserPage& changeUserPage() { return *changeUserPage_; }
    ui::workflow::MeasurementWorkflow& workflow() { return *workflow_; }
    ui::workflow::VehicleTypeSelector& vehicleTypes() { return *vehicleTypes_; }
    devices::LedBoard& ledBoard();
    ui::workflow::AxleDistanceStep& axleDistances() { return *axleStep_; }
    // The SDK board's state (board type 1), else nullptr.
    devices::led::LedBoardState* ledSdkState();
    ui::mainwindow::CalibrationPage& calibrationPage() { return *calibrationPage_; }
    ui::records::RecordsController& records() { return *records_; }
    ui::records::ReportController& report() { return *report_; }
    // The controlling host's link; nullptr in local control mode.
    ui::remote::RemoteLink* remoteLink() { return remoteLink_; }

    // How the offline test asks for a record file (a file dialog unless replaced).
    void setOfflineFileChooser(std::function<QString()> chooser) {
        offlineFileChooser_ = std::move(chooser);
    }
    // Today's next measurement number, as start-up worked it out.
    void setDailySerialCounter(int counter);

public slots:
    // The measuring cycle; the engine's and units' reports go to the workflow directly.
    void VSSystemInit();
    void VSSystemSystemShutdown();
    void VSSystemBuildBackground();
    void VSSystemReadBackground();
    void StartMeasure();
    void NewMeasurement();
    void OfflineTest();
    void VehicleTypeChange(const QString& select);
    void widget3DFrontView();
    void widget3DTopView();
    void widget3DLeftView();
    // Records and report (the query page's slots live on the records controller).
    void savedata();
    // "获取信息": the registered vehicle from the inspection network.
    void QueryVehicleInfo();
    // "重新上传" on the query page: the selected record, or all that are not uploaded.
    void resendUploads();
    // "读取质量": the indicator's live weight or the weight file's into the measured field.
    bool GetWeight();
    void goback();
    void gonext();
    void printHtml();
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
    // "..." beside the curb-weight data file: a file dialog fills the field.
    void GetWeigthDataFile();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void connectFrameAndPages();
    void buildWorkflow();
    void connectWorkflow();
    void show3DPassage(std::shared_ptr<const engine::PassageData> passage);
    void chooseDirectoryFor(QLineEdit* field);
    void presetView(view3d::PresetView view);
    void buildRecords();
    bool recordShown() const;
    // The values that name the inspection in every message, from the fields and settings.
    network::InspectionKeys inspectionKeys() const;
    void showPendingUploads();
    void startWeighing();
    void onUserChanged(const QString& name);
    // Remote control mode: the socket bound, the status sent every 100 ms.
    void startRemoteLink();
    station::DeviceSettings deviceSettings() const;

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
    std::unique_ptr<ui::workflow::MeasuringPage> measuringPage_;
    std::unique_ptr<ui::workflow::CameraPictures> cameraPictures_;
    std::unique_ptr<ui::workflow::LedAnnouncer> led_;
    ui::workflow::VehicleTypeSelector* vehicleTypes_ = nullptr;
    ui::workflow::MeasurementWorkflow* workflow_ = nullptr;
    ui::records::RecordsController* records_ = nullptr;
    ui::records::ReportController* report_ = nullptr;
    std::unique_ptr<network::UploadOutbox> outbox_;
    devices::instruments::AxleDistancePoll* axlePoll_ = nullptr;
    std::unique_ptr<ui::workflow::AxleDistanceStep> axleStep_;
    devices::instruments::WeightPoll* weightPoll_ = nullptr;
    std::unique_ptr<ui::workflow::WeighingStep> weighing_;
    ui::workflow::InspectionNetworkFlow* networkFlow_ = nullptr;
    // The passage the 3D view shows (a result or a stored record); its size places the views.
    std::shared_ptr<const engine::PassageData> shownPassage_;
    std::function<QString()> offlineFileChooser_;
    // The SDK board's window ("LED/ShowBoard"); placed beside this one when it is shown.
    QWidget* ledBoardWindow_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    std::unique_ptr<ui::remote::RemoteCommands> remoteCommands_;
    ui::remote::RemoteLink* remoteLink_ = nullptr;
};
