#pragma once

// The measuring page's controllers, built on the station: the workflow that runs the cycle,
// the vehicle type box, the LED board's texts, the cameras' pictures, the weighing and
// axle-distance steps and the inspection network's exchanges. The page's buttons are wired
// to them here; the window only places the page among its others.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSettings;
class QWidget;

namespace Ui {
class NoFramMain;
}
namespace engine {
struct PassageData;
}
namespace network {
struct InspectionKeys;
}
namespace records {
class DatabaseWorker;
}
namespace station {
class Station;
}
namespace ui::login {
class LoginState;
}
namespace ui::settings {
class SettingsStore;
}
namespace ui::widgets {
class LedBoardWindow;
}
namespace ui::workflow {
class AxleDistanceStep;
class CameraPictures;
class InspectionNetworkFlow;
class LedAnnouncer;
class MeasurementWorkflow;
class VehicleTypeSelector;
class WeighingStep;
struct MeasuringPage;
} // namespace ui::workflow

namespace ui::mainwindow {

class PassageView;

class MeasuringControls : public QObject {
    Q_OBJECT
public:
    // What the measuring page asks of the rest of the window.
    struct WindowHooks {
        std::function<bool()> recordShown; // a stored record is on the page
        std::function<void()> clearRecordShown;
        // The query page's selected record id; empty when none is selected.
        std::function<QString()> selectedRecordId;
        // The query page's upload marks follow an upload.
        std::function<void()> refreshQuery;
    };

    MeasuringControls(QWidget& window, Ui::NoFramMain& form, station::Station& station,
                      ui::settings::SettingsStore& settings, QSettings& userStore,
                      ui::login::LoginState& login, PassageView& view, WindowHooks hooks);
    ~MeasuringControls() override;

    ui::workflow::MeasuringPage& page() { return *page_; }
    ui::workflow::MeasurementWorkflow& workflow() { return *workflow_; }
    ui::workflow::VehicleTypeSelector& vehicleTypes() { return *vehicleTypes_; }
    ui::workflow::AxleDistanceStep& axleDistances() { return *axleStep_; }
    ui::workflow::LedAnnouncer& led() { return *led_; }
    ui::workflow::InspectionNetworkFlow& network() { return *networkFlow_; }
    // The SDK board's own window ("LED/ShowBoard"), or null; the window places it.
    ui::widgets::LedBoardWindow* ledBoardWindow() const { return ledBoardWindow_; }

    void setOfflineFileChooser(std::function<QString()> chooser) { offlineFileChooser_ = std::move(chooser); }

    // "读取质量": the indicator's live weight or the weight file's into the measured field.
    bool GetWeight();
    // "重新上传" on the query page: the selected record, or all that are not uploaded.
    void resendUploads();
    // After a save: in inspection-network mode the record goes to the service.
    void uploadSaved(const QString& serialNumber, const QString& cameraPicture);

private:
    void buildDevicesSide(station::Station& station, const QString& imageDir);
    void buildWorkflow(station::Station& station);
    void buildNetworkFlow(station::Station& station);
    void connectButtons();
    void startWeighing();
    void showPendingUploads();
    // The values that name the inspection in every message, from the fields and settings.
    network::InspectionKeys inspectionKeys() const;

    QWidget& window_;
    Ui::NoFramMain& form_;
    ui::settings::SettingsStore& settings_;
    QSettings& userStore_;
    ui::login::LoginState& login_;
    PassageView& view_;
    WindowHooks hooks_;
    station::Station& station_;
    std::unique_ptr<ui::workflow::MeasuringPage> page_;
    std::unique_ptr<ui::workflow::CameraPictures> cameraPictures_;
    std::unique_ptr<ui::workflow::LedAnnouncer> led_;
    ui::workflow::VehicleTypeSelector* vehicleTypes_ = nullptr;
    ui::workflow::MeasurementWorkflow* workflow_ = nullptr;
    std::unique_ptr<ui::workflow::AxleDistanceStep> axleStep_;
    std::unique_ptr<ui::workflow::WeighingStep> weighing_;
    ::records::DatabaseWorker* records_ = nullptr; // the station's records thread
    ui::workflow::InspectionNetworkFlow* networkFlow_ = nullptr;
    std::function<QString()> offlineFileChooser_;
    ui::widgets::LedBoardWindow* ledBoardWindow_ = nullptr;
};

} // namespace ui::mainwindow
