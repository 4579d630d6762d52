/*
 * Builds the controllers behind the measuring page on top of the station and wires the page's
 * buttons to them. The work goes in four steps that lean on one another: the device side makes the
 * LED, picture, weighing and axle steps, the workflow takes pointers to three of them, the network
 * flow follows, and the buttons come last. The controllers reach the form, the settings and the
 * dialogs through hooks that read the current value when called. Record queries are posted to the
 * records thread together with a second function that puts the answer on the page.
 */
#include "ui/mainwindow/MeasuringControls.h"

#include "ui_NoFramMain.h"

#include "devices/led/LedBoardState.h"
#include "network/UploadOutbox.h"
#include "records/DatabaseWorker.h"
#include "station/ServiceClock.h"
#include "station/Station.h"
#include "ui/login/LoginState.h"
#include "ui/mainwindow/MainWindowLog.h"
#include "ui/mainwindow/MeasuringPageOfForm.h"
#include "ui/mainwindow/PassageView.h"
#include "ui/settings/SettingsStore.h"
#include "ui/widgets/LedBoardWindow.h"
#include "ui/workflow/AxleDistanceStep.h"
#include "ui/workflow/CameraLiveView.h"
#include "ui/workflow/CameraPictures.h"
#include "ui/workflow/DelayedSteps.h"
#include "ui/workflow/InspectionNetworkFlow.h"
#include "ui/workflow/LedAnnouncer.h"
#include "ui/workflow/MeasurementWorkflow.h"
#include "ui/workflow/MeasuringPage.h"
#include "ui/workflow/VehicleTypeSelector.h"
#include "ui/workflow/WeighingStep.h"
#include "ui/workflow/WorkflowTexts.h"
#include "view3d/PresetViews.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QThread>

namespace ui::mainwindow {

using ui::settings::SettingId;
using namespace ui::workflow;

// The window becomes the QObject parent, while the station, settings, stores and view are held by
// reference and must outlive this object. page_ is filled from the form in the initializer list
// because the build steps below hand *page_ to the controllers.
MeasuringControls::MeasuringControls(QWidget& window, Ui::NoFramMain& form, station::Station& station,
                                     ui::settings::SettingsStore& settings, QSettings& userStore,
                                     ui::login::LoginState& login, PassageView& view, WindowHooks hooks)
    : QObject(&window), window_(window), form_(form), settings_(settings), userStore_(userStore),
      login_(login), view_(view), hooks_(std::move(hooks)), station_(station),
      page_(std::make_unique<MeasuringPage>(measuringPageOf(form))) {
    // Shown only when there is something to show, or (the offline test) on request.
    for (QWidget* w : {static_cast<QWidget*>(form_.widget_FrontImage), static_cast<QWidget*>(form_.widget_RearImage),
                       static_cast<QWidget*>(form_.cb_StartAxis), static_cast<QWidget*>(form_.label_StartEndAxis),
                       static_cast<QWidget*>(form_.tb_TestOffline)})
        w->hide();
    // Nothing is switched on yet: the device lights start red, the power button offers "系统启动".
    const QIcon off(QStringLiteral(":/Wexmoor/Resources/aqua_ball_red.png"));
    for (QToolButton* light : {form_.tb_FrontScaner, form_.tb_LeftScaner, form_.tb_RightScaner}) {
        light->setIcon(off);
        light->setIconSize(QSize(32, 32));
    }
    form_.tb_SystemInit->setIcon(QIcon(QStringLiteral(":/Wexmoor/Resources/button_turn_on.png")));
    form_.tb_SystemInit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Model and camera pictures go to the picture directory of this run.
    const QString imageDir = settings_.effective(SettingId::ImagePath).toString();
    // mkpath also creates missing parent directories and succeeds when the directory is already
    // there, so it can run at each start.
    QDir().mkpath(imageDir);
    // The order matters: buildWorkflow passes on led_, cameraPictures_ and axleStep_ from this
    // step, and connectButtons uses workflow_ and networkFlow_ as connection targets. Moved
    // earlier, those calls would work with null pointers.
    buildDevicesSide(station, imageDir);
    buildWorkflow(station);
    buildNetworkFlow(station);
    connectButtons();
}

// Defined here because the header only forward declares the types held by unique_ptr; their
// destructors need the complete types included above.
MeasuringControls::~MeasuringControls() = default;

void MeasuringControls::buildDevicesSide(station::Station& station, const QString& imageDir) {
    station::StationDevices& devices = *station.devices();
    // The SDK board's state can be watched in a window of its own.
    if (devices.ledBoardState() && settings_.number(SettingId::LedShowBoard) != 0) {
        auto* boardWindow = new ui::widgets::LedBoardWindow(&window_);
        // The lambda keeps a plain pointer to the board window, which is a child of the main
        // window and is deleted with it.
        devices.ledBoardState()->setObserver([boardWindow](const devices::led::LedScreenContent& content) {
            boardWindow->showContent(content);
        });
        ledBoardWindow_ = boardWindow;
    }
    // The curtain tells from its reading thread: the text is shown on this one.
    devices.setLineObserver([label = QPointer<QLabel>(form_.lb_InfoLabel)](bool, const QString& text) {
        // The queued call runs in the label's thread. The pointer is tested there once more
        // because the label may be deleted between the posting and the running of the call.
        QMetaObject::invokeMethod(
            label, [label, text] { if (label) label->setText(text); }, Qt::QueuedConnection);
    });
    auto* ledSteps = new DelayedSteps(this);
    led_ = std::make_unique<LedAnnouncer>(&devices.ledBoard(), *ledSteps);
    // Camera 0 goes with the front widgets and camera 1 with the rear ones, here and for
    // CameraPictures below. Swapping one pair alone would make the live view and the pictures
    // disagree.
    auto* cameraLive = new CameraLiveView(&devices.camera(0), &devices.camera(1), form_.widget_FrontCamera,
                                          form_.widget_RearCamera, this);
    cameraLive->start();
    cameraPictures_ = std::make_unique<CameraPictures>(&devices.camera(0), &devices.camera(1),
                                                       form_.widget_FrontImage, form_.widget_RearImage, imageDir);

    // The serial instruments tell when their line vanishes or comes back.
    devices::instruments::AxleDistancePoll& axles = devices.axleDistances();
    connect(&axles, &devices::instruments::AxleDistancePoll::lineLost, form_.lb_InfoLabel, &QLabel::setText);
    connect(&axles, &devices::instruments::AxleDistancePoll::lineBack, form_.lb_InfoLabel, &QLabel::setText);
    axleStep_ = std::make_unique<AxleDistanceStep>(*page_, settings_, &axles, [&devices] {
        // Runs in whichever thread calls the step and holds it up for the self test plus 100 ms.
        // The outcome is logged and does not change what the step does next.
        const auto outcome = devices.lightCurtain().selfTest();
        qCInfo(lcMainWindow) << "light curtain self test at the next vehicle:" << static_cast<int>(outcome);
        QThread::msleep(100);
    });
    devices::instruments::WeightPoll& weight = devices.weighing();
    // weighing_ has to exist before the weighed signal is connected, since the lambda dereferences
    // it without a test. The poll is started after the connections, so its first reading already
    // finds a receiver.
    weighing_ = std::make_unique<WeighingStep>(*page_, settings_, &weight);
    connect(&weight, &devices::instruments::WeightPoll::weighed, this,
            [this](int kg) { weighing_->showLiveWeight(kg); });
    // A vanished line: the live weight it showed is no longer true.
    connect(&weight, &devices::instruments::WeightPoll::lineLost, this, [this](const QString& text) {
        weighing_->clearLiveWeight();
        form_.lb_InfoLabel->setText(text);
    });
    connect(&weight, &devices::instruments::WeightPoll::lineBack, form_.lb_InfoLabel, &QLabel::setText);
    // The weighing indicator is read while automatic weighing is on.
    if (settings_.flag(SettingId::CheckWeight))
        startWeighing();
    // The signal carries any applied setting, hence the filter on the id. Switching on goes
    // through startWeighing, which reads port and baud rate afresh; an edit of those two alone is
    // not passed to the poll from here.
    connect(&settings_, &ui::settings::SettingsStore::applied, this,
            [this, &weight](SettingId id, const QVariant& value) {
                if (id != SettingId::CheckWeight)
                    return;
                if (value.toBool())
                    startWeighing();
                else
                    weight.stop();
            });
}

void MeasuringControls::buildWorkflow(station::Station& station) {
    // Showing a stored record writes its type into the box; the selector must know, or the
    // record's standard values would become editable again.
    vehicleTypes_ = new VehicleTypeSelector(*page_, station.cycle().session(), settings_,
                                            {[this] { return settings_.flag(SettingId::ConnectNetmode); },
                                             [this] { return hooks_.recordShown(); }},
                                            this);

    // The hooks ask the login, the settings and the form at the time of the call, so a changed
    // user or setting counts at once without building the workflow again. They capture this and
    // must not be called after this object is gone.
    MeasurementWorkflow::Hooks hooks;
    hooks.remoteControlMode = [this] { return login_.remoteControlMode(); };
    hooks.inspectionNetworkMode = [this] { return settings_.flag(SettingId::ConnectNetmode); };
    hooks.inform = [this](const QString& title, const QString& text) {
        QMessageBox::information(&window_, title, text, QMessageBox::Ok);
    };
    hooks.ask = [this](const QString& title, const QString& text) {
        return QMessageBox::question(&window_, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    hooks.setProgress = [this](int percent) { form_.RoundBar6->setValue(percent); };
    hooks.clear3D = [this] { view_.clear(); };
    hooks.show3DPassage = [this](std::shared_ptr<const engine::PassageData> passage) { view_.show(std::move(passage)); };
    hooks.front3DView = [this] { view_.look(view3d::PresetView::Front); };
    hooks.recordShown = [this] { return hooks_.recordShown(); };
    hooks.clearRecordShown = [this] { hooks_.clearRecordShown(); };
    // The chooser is kept in a member and the hook calls through it. setOfflineFileChooser can
    // therefore replace the dialog even after the hooks have been moved into the workflow.
    offlineFileChooser_ = [this] {
        return QFileDialog::getOpenFileName(&window_, QString::fromUtf8(text::kOfflineTitle), QString(),
                                            QString::fromUtf8(text::kOfflineFilter));
    };
    hooks.chooseOfflineFile = [this] { return offlineFileChooser_(); };
    // Writes the next number straight to the user store, past settings_, so no applied signal is
    // raised from here. sync writes it out at once; without it a crash could lose the counter and
    // a number could be given out twice.
    hooks.storeSerialCounter = [this](int next) {
        userStore_.setValue(QString::fromLatin1(ui::settings::keyInfo(SettingId::SerialNumber).path), next);
        userStore_.sync();
    };
    hooks.localAddress = [this] { return settings_.text(SettingId::LocalIP); };
    hooks.inspectionKeys = [this] { return inspectionKeys(); };
    hooks.setClockFromText = [](const QString& text) { return station::takeServiceTime(text); };
    hooks.checkCameras = [&station](station::CameraCheckDone done) { station.devices()->checkCameras(std::move(done)); };
    hooks.ledProblem = [&station] { return station.devices()->ledProblem(); };
    station::StationDevices& devices = *station.devices();
    // The workflow receives plain pointers to objects owned by this class. It is a QObject child
    // of this object, and children are deleted after the members, so its destructor must not touch
    // the LED, picture or axle steps.
    workflow_ = new MeasurementWorkflow(*page_, station.cycle(), station.engine(), settings_, *vehicleTypes_,
                                        {led_.get(), cameraPictures_.get(), &devices.network(), axleStep_.get()},
                                        std::move(hooks), this);
    // Counting begins at 1 for the line code in force at the start;
    // NoFramMain::setDailySerialCounter sets another counter later.
    workflow_->setSerialSource(settings_.identityAtStart().lineCode, 1);
    led_->greet();
}

void MeasuringControls::buildNetworkFlow(station::Station& station) {
    // Set first, because the network flow takes a reference to it and showPendingUploads posts to
    // it at the end of this function.
    records_ = station.recordsThread();
    InspectionNetworkFlow::Hooks net;
    net.remoteControlMode = [this] { return login_.remoteControlMode(); };
    net.inform = [this](const QString& title, const QString& text) {
        QMessageBox::information(&window_, title, text, QMessageBox::Ok);
    };
    net.status = [this](const QString& text) { form_.lb_InfoLabel->setText(text); };
    net.currentStatus = [this] { return form_.lb_InfoLabel->text(); };
    net.inspectionKeys = [this] { return inspectionKeys(); };
    net.inspector = [this] { return login_.user().name; };
    net.guardsMeasured = [this] { return settings_.flag(SettingId::MeasureFender); };
    station::InspectionSession* session = &station.cycle().session();
    // The pointer is captured by value, since the local variable is gone by the time of the call.
    // The session itself belongs to the station's cycle, which has to outlive the flow.
    net.setVehicleInfoRetrieved = [session](bool retrieved) { session->vehicleDataRetrieved = retrieved; };
    // Quiet uploads are on for exactly 1; 0 or 2 both leave them off.
    net.quietUploads = [this] { return settings_.number(SettingId::QuietUploads) == 1; };
    networkFlow_ = new InspectionNetworkFlow(*page_, *session, station.devices()->network(), *records_,
                                             std::move(net), this);
    // An upload changes the outbox, so the pending count is queried again and the query page
    // redraws its marks.
    connect(networkFlow_, &InspectionNetworkFlow::uploadFinished, this, [this] {
        showPendingUploads();
        hooks_.refreshQuery();
    });
    connect(networkFlow_, &InspectionNetworkFlow::nothingToResend, this, [this](const QString& id) {
        form_.lb_UploadPending->setText(QStringLiteral("记录%1没有可上传的数据").arg(id));
    });
    // Records left in the outbox by an earlier run are counted already at the start, before
    // anything is uploaded.
    showPendingUploads();
}

// Must run after the workflow and the network flow are built, as both are used here without a null
// test.
void MeasuringControls::connectButtons() {
    workflow_->connectEngine();
    MeasurementWorkflow* w = workflow_;
    connect(form_.tb_SystemInit, &QToolButton::clicked, w, &MeasurementWorkflow::VSSystemInit);
    connect(form_.tb_BuildBackground, &QToolButton::clicked, w, &MeasurementWorkflow::VSSystemBuildBackground);
    connect(form_.tb_Start, &QToolButton::clicked, w, &MeasurementWorkflow::StartMeasure);
    connect(form_.tb_next, &QToolButton::clicked, w, &MeasurementWorkflow::NewMeasurement);
    // The button is wired although the constructor hides it; the main window shows and hides it
    // with Ctrl+Alt+T.
    connect(form_.tb_TestOffline, &QToolButton::clicked, w, &MeasurementWorkflow::OfflineTest);
    connect(form_.tb_QueryVehicleInfo, &QToolButton::clicked, networkFlow_, &InspectionNetworkFlow::QueryVehicleInfo);
    connect(form_.pb_Resend, &QPushButton::clicked, this, &MeasuringControls::resendUploads);
    connect(form_.tb_GetWeight, &QToolButton::clicked, this, &MeasuringControls::GetWeight);
}

// Takes a fresh snapshot at each call: serial number, check count, plate, plate type and VIN come
// from the page's fields, the rest from the settings. A message built after the operator edits a
// field therefore carries the new text. The local address serves as the requester.
network::InspectionKeys MeasuringControls::inspectionKeys() const {
    network::InspectionKeys k;
    k.serialNumber = form_.le_Serialnumber->text();
    k.organisation = settings_.text(SettingId::Jyjgbh);
    k.lineCode = settings_.text(SettingId::LineCode);
    k.checkCount = form_.le_CheckNo->text();
    k.plateNumber = form_.le_plateNo->text();
    k.plateType = form_.cb_PlateNoType->currentText();
    k.vin = form_.le_VIN->text();
    k.deviceNumber = settings_.text(SettingId::Gwjysbbh);
    k.requester = settings_.text(SettingId::LocalIP);
    return k;
}

// Port and baud rate are read at the moment of the call. A port that does not open is logged, and
// the poll is started all the same.
void MeasuringControls::startWeighing() {
    devices::instruments::WeightPoll& weight = station_.devices()->weighing();
    if (!weight.open(settings_.number(SettingId::WeightComPort), settings_.number(SettingId::WeightBaud)))
        qCWarning(lcMainWindow) << "weighing indicator: port" << settings_.number(SettingId::WeightComPort)
                                << "does not open";
    weight.start();
}

// The info label is written only on failure, with the step's reason, so a successful reading
// leaves an earlier message standing. The button's signal drops the result; direct callers can use
// it.
bool MeasuringControls::GetWeight() {
    const bool got = weighing_->GetWeight();
    if (!got)
        form_.lb_InfoLabel->setText(weighing_->statusText());
    return got;
}

void MeasuringControls::resendUploads() {
    // The selected record, or every record the service does not have yet.
    if (const QString selected = hooks_.selectedRecordId(); !selected.isEmpty()) {
        networkFlow_->resend(selected);
        return;
    }
    // The first function uses the records thread's own connection and must not touch widgets. Its
    // list is handed to the second, which has this object as its receiver and may use the form and
    // the network flow.
    records_->post([](::records::DatabaseWorker::OnThread& on) { return network::UploadOutbox(on.connection).pending(); },
                   this, [this](const QStringList& ids) {
                       if (ids.isEmpty())
                           form_.lb_UploadPending->setText(QStringLiteral("没有待上传的记录"));
                       // With three pending ids resend is called three times in the order of the
                       // list; with an empty list the loop does nothing and the message above
                       // remains.
                       for (const QString& id : ids)
                           networkFlow_->resend(id);
                   });
}

// Outside inspection-network mode this does nothing, so it can be called after a save without
// asking for the mode first.
void MeasuringControls::uploadSaved(const QString& serialNumber, const QString& cameraPicture) {
    if (settings_.flag(SettingId::ConnectNetmode))
        networkFlow_->uploadSaved(serialNumber, cameraPicture);
}

void MeasuringControls::showPendingUploads() {
    records_->post([](::records::DatabaseWorker::OnThread& on) { return network::UploadOutbox(on.connection).pending(); },
                   this, [this](const QStringList& ids) {
                       // Three pending records give "未上传的记录：3 条". An empty list clears the label,
                       // which also removes a message left there by a resend that found nothing.
                       form_.lb_UploadPending->setText(
                           ids.isEmpty() ? QString() : QStringLiteral("未上传的记录：%1 条").arg(ids.size()));
                   });
}

} // namespace ui::mainwindow
