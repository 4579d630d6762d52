#include "ui/mainwindow/NoFramMain.h"

#include "ui_NoFramMain.h"

#include "app/StationSettings.h"
#include "engine/LiveScans.h"
#include "engine/Profilon.h"
#include "engine/StoredPassage.h"
#include "station/ServiceClock.h"
#include "station/Station.h"
#include "ui/login/ChangeUserPage.h"
#include "ui/login/UsersPage.h"
#include "ui/mainwindow/CalibrationPage.h"
#include "ui/mainwindow/ExitSequence.h"
#include "ui/mainwindow/MainWindowLog.h"
#include "ui/mainwindow/MeasuringPageOfForm.h"
#include "ui/mainwindow/RemotePage.h"
#include "ui/mainwindow/PageNavigator.h"
#include "ui/mainwindow/SettingsEffects.h"
#include "ui/mainwindow/SettingsPageBinder.h"
#include "ui/mainwindow/StationIdentityTab.h"
#include "ui/mainwindow/StationResources.h"
#include "ui/mainwindow/WindowDragger.h"
#include "ui/settings/SettingsStore.h"
#include "ui/settings/SettingsTexts.h"
#include "ui/settings/StationConfigSettings.h"
#include "ui/workflow/CameraPictures.h"
#include "ui/workflow/DelayedSteps.h"
#include "ui/workflow/CameraLiveView.h"
#include "ui/workflow/LedAnnouncer.h"
#include "ui/workflow/MeasurementWorkflow.h"
#include "ui/workflow/MeasuringPage.h"
#include "station/StatusCodes.h"
#include "ui/workflow/VehicleTypeSelector.h"
#include "ui/workflow/WorkflowTexts.h"
#include "view3d/PresetViews.h"
#include "ui/records/RecordsContext.h"
#include "ui/records/RecordsController.h"
#include "ui/records/ReportController.h"
#include "devices/led/LedBoardState.h"
#include "ui/widgets/LedBoardWindow.h"
#include "network/UploadOutbox.h"
#include "devices/instruments/AxleDistancePoll.h"
#include "devices/instruments/WeightPoll.h"
#include "ui/workflow/WeighingStep.h"
#include "ui/workflow/AxleDistanceStep.h"
#include "ui/workflow/InspectionNetworkFlow.h"
#include "ui/remote/RemoteCommands.h"
#include "ui/remote/RemoteLink.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QThread>

using ui::mainwindow::ExitSequence;
using ui::mainwindow::ExitTrigger;
using ui::mainwindow::lcMainWindow;
using ui::mainwindow::Page;
using ui::mainwindow::PageNavigator;

namespace {

const QString kIcon = QStringLiteral(":/Wexmoor/Resources/truck.svg");
const QString kBackground = QStringLiteral(":/Wexmoor/Resources/background.png");

} // namespace

NoFramMain::NoFramMain(ui::login::LoginState& state, QSettings* userStore, QWidget* parent)
    : QWidget(parent), form_(std::make_unique<Ui::NoFramMain>()), state_(state) {
    ui::mainwindow::initStationResources();
    form_->setupUi(this);
    setFixedSize(1280, 720);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowIcon(QIcon(kIcon));
    setWindowTitle(QString::fromUtf8(kMainWindowTitle));
    form_->label->setText(QString::fromUtf8(kMainWindowHeader));
    form_->le_surveyor->setText(state_.user().name);
    background_.load(kBackground);

    // Shown only when there is something to show, or (the offline test) on request.
    form_->widget_FrontImage->hide();
    form_->widget_RearImage->hide();
    form_->cb_StartAxis->hide();
    form_->label_StartEndAxis->hide();
    form_->tb_TestOffline->hide();
    // Nothing is switched on yet: the device lights start red, the power button offers "系统启动".
    const QIcon off(QStringLiteral(":/Wexmoor/Resources/aqua_ball_red.png"));
    for (QToolButton* light :
         {form_->tb_FrontScaner, form_->tb_LeftScaner, form_->tb_RightScaner}) {
        light->setIcon(off);
        light->setIconSize(QSize(32, 32));
    }
    form_->tb_SystemInit->setIcon(QIcon(QStringLiteral(":/Wexmoor/Resources/button_turn_on.png")));
    form_->tb_SystemInit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    usersPage_ = new ui::login::UsersPage(state_, nullptr, this);
    usersPage_->setGeometry(ui::mainwindow::kPageClosed);
    // Created last so it drops down over every page.
    changeUserPage_ = new ui::login::ChangeUserPage(state_, this);
    changeUserPage_->setGeometry(ui::mainwindow::kChangeUserFolded);
    for (QWidget* w : {form_->widget_ReportQuery, form_->widget_PrintPreview,
                       form_->widget_SystemSetting, static_cast<QWidget*>(usersPage_),
                       form_->widget_Calibration, static_cast<QWidget*>(changeUserPage_)}) {
        // Pages are opaque panels; plain widgets paint a style-sheet background only with this.
        w->setAttribute(Qt::WA_StyledBackground, true);
        w->raise();
    }

    navigator_ =
        new PageNavigator({form_->widget_ReportQuery, form_->widget_PrintPreview,
                           form_->widget_SystemSetting, usersPage_, form_->widget_Calibration},
                          changeUserPage_, form_->widget_3D, state_, this);
    dragger_ = new ui::mainwindow::WindowDragger(this);
    connectFrameAndPages();

    if (userStore == nullptr) {
        ownUserStore_ = app::settings::openStationSettings();
        userStore = ownUserStore_.get();
    }
    userStore_ = userStore;
    settings_ = std::make_unique<ui::settings::SettingsStore>(*userStore);
    settings_->load();
    // The engine and its units for the lane the ini file describes; nothing connects to a
    // scanner until the devices are switched on.
    const engine::StationConfig config = ui::settings::stationConfig(*settings_);
    liveScans_ = std::make_unique<engine::LiveScans>();
    station::MeasuringCycle::Options cycleOptions;
    cycleOptions.backgroundTimeoutMs = std::max(1, settings_->number(ui::settings::SettingId::BackgroundTimeout)) * 1000;
    station_ = std::make_unique<station::Station>(config, cycleOptions, deviceSettings(),
                                                  [this](const QString& text) { form_->lb_InfoLabel->setText(text); });
    engine_ = &station_->engine();
    exit_ = std::make_unique<ExitSequence>(
        *engine_, [this] { return state_.remoteControlMode(); },
        ExitSequence::Hooks{[this] {
                                return QMessageBox::question(
                                           this,
                                           QString::fromUtf8(ui::mainwindow::kExitQuestionTitle),
                                           QString::fromUtf8(ui::mainwindow::kExitQuestionText),
                                           QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
                            },
                            [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); },
                            [] { QCoreApplication::quit(); },
                            [this] {
                                if (led_)
                                    led_->farewell([](int ms) {
                                        QThread::msleep(static_cast<unsigned long>(ms));
                                    });
                            }});
    qCDebug(lcMainWindow) << "setting controls bound:"
                          << ui::mainwindow::bindSettingControls(*this, *settings_);
    calibrationPage_ = std::make_unique<ui::mainwindow::CalibrationPage>(
        ui::mainwindow::CalibrationPage::Controls{form_->widget_2D, form_->tb_StartCalibration,
                                                  form_->rb_SideScanner, form_->rb_FrontScanner,
                                                  form_->sb_Front2Start},
        *engine_, *settings_, *liveScans_);
    identityTab_ = new ui::mainwindow::StationIdentityTab(
        *this, *settings_,
        {[this](const QString& title, const QString& text) {
             QMessageBox::information(this, title, text, QMessageBox::Ok);
         },
         [] { return QDateTime::currentDateTime(); }},
        this);
    buildWorkflow();
    buildRecords();
    settingsEffects_ = std::make_unique<ui::mainwindow::SettingsEffects>(
        *measuringPage_, *engine_, *vehicleTypes_, form_->cb_MeasureWeightAuto, *settings_);
    settingsEffects_->applyAtStart();
    connectWorkflow();

    if (state_.remoteControlMode())
        startRemoteLink();
    if (state_.remoteControlMode() && QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = new QSystemTrayIcon(QIcon(kIcon), this);
        tray_->setToolTip(QString::fromUtf8(kTrayToolTip));
        tray_->show();
    }
}

NoFramMain::~NoFramMain() = default;

station::MeasuringCycle& NoFramMain::cycle() {
    return station_->cycle();
}

devices::LedBoard& NoFramMain::ledBoard() {
    return station_->devices()->ledBoard();
}

devices::led::LedBoardState* NoFramMain::ledSdkState() {
    return station_->devices()->ledBoardState();
}

// What the settings say about the devices beside the lane, read once at the window's start.
station::DeviceSettings NoFramMain::deviceSettings() const {
    using ui::settings::SettingId;
    station::DeviceSettings d;
    d.ledType = settings_->number(SettingId::LedType);
    d.ledPort = settings_->number(SettingId::LedPort);
    d.ledBaudrate = settings_->number(SettingId::LedBaudrate);
    d.ledSdkLibrary = settings_->text(SettingId::LedSdkLibrary);
    d.ledShowBoard = settings_->number(SettingId::LedShowBoard) != 0;
    d.cameraUrl = settings_->effective(SettingId::CameraUrl).toString();
    d.frontCameraAddress = settings_->effective(SettingId::FrontCameraIP).toString();
    d.rearCameraAddress = settings_->effective(SettingId::RearCameraIP).toString();
    d.cameraUser = settings_->effective(SettingId::CameraUser).toString();
    d.cameraPassword = settings_->effective(SettingId::CameraPassword).toString();
    d.service.url = settings_->text(SettingId::Endpoint).toLatin1();
    d.service.jkxlh = settings_->text(SettingId::Jkxlh).toLatin1();
    d.service.namespaceUri = settings_->text(SettingId::ServiceNamespace).toUtf8();
    d.service.connectTimeoutSeconds = d.service.sendTimeoutSeconds = d.service.receiveTimeoutSeconds =
        std::max(1, settings_->number(SettingId::NetworkTimeout));
    return d;
}

void NoFramMain::startRemoteLink() {
    using ui::settings::SettingId;
    ui::remote::RemoteCommands::Actions a;
    a.systemToggle = [this] { VSSystemInit(); };
    a.systemShutdown = [this] { VSSystemSystemShutdown(); };
    a.buildBackground = [this] { VSSystemBuildBackground(); };
    a.nextMeasurement = [this] { NewMeasurement(); };
    a.startMeasure = [this] { StartMeasure(); };
    a.save = [this] { savedata(); };
    a.previousRecord = [this] { goback(); };
    a.nextRecord = [this] { gonext(); };
    a.closeWindow = [this] { close(); };
    a.setStatusCode = [this](int code) { workflow_->setStatusCode(code); };
    a.chooseVehicle = [this](const QString& code, int checkType, int startAxle) {
        return ui::mainwindow::chooseVehicle(*measuringPage_, code, checkType, startAxle);
    };
    a.shownValues = [this] { return ui::mainwindow::shownValues(*measuringPage_); };
    remoteCommands_ = std::make_unique<ui::remote::RemoteCommands>(std::move(a));

    // Read once: edited on the settings page they take effect at the next start.
    ui::remote::RemoteLink::Endpoints ends;
    ends.localAddress = settings_->text(SettingId::LocalIP);
    ends.localPort = static_cast<quint16>(settings_->number(SettingId::LocalPort));
    ends.serverAddress = settings_->text(SettingId::ServerIP);
    ends.serverPort = static_cast<quint16>(settings_->number(SettingId::ServerPort));
    remoteLink_ = new ui::remote::RemoteLink(
        ends,
        [this] {
            return remoteCommands_->snapshot(static_cast<int>(engine_->systemState()),
                                             workflow_->statusCode());
        },
        [this](const ui::remote::RemoteCommand& command) { remoteCommands_->run(command); }, this);
    remoteLink_->start();
    workflow_->setStatusCode(station::status::kRemoteWindowCreated);
}

void NoFramMain::buildWorkflow() {
    using ui::settings::SettingId;
    using namespace ui::workflow;
    // Model and camera pictures go to the picture directory of this run.
    const QString imageDir = settings_->effective(SettingId::ImagePath).toString();
    QDir().mkpath(imageDir);

    measuringPage_ = std::make_unique<MeasuringPage>(ui::mainwindow::measuringPageOf(*form_));
    station::StationDevices& devices = *station_->devices();
    // The SDK board's state can be watched in a window of its own.
    if (devices.ledBoardState() && settings_->number(SettingId::LedShowBoard) != 0) {
        auto* boardWindow = new ui::widgets::LedBoardWindow(this);
        devices.ledBoardState()->setObserver([boardWindow](const devices::led::LedScreenContent& content) {
            boardWindow->showContent(content);
        });
        ledBoardWindow_ = boardWindow;
    }
    // The curtain tells from its reading thread: the text is shown on this one.
    devices.setLineObserver([label = QPointer<QLabel>(form_->lb_InfoLabel)](bool, const QString& text) {
        QMetaObject::invokeMethod(
            label, [label, text] { if (label) label->setText(text); }, Qt::QueuedConnection);
    });
    auto* ledSteps = new DelayedSteps(this);
    led_ = std::make_unique<LedAnnouncer>(&devices.ledBoard(), *ledSteps);
    auto* cameraLive = new ui::workflow::CameraLiveView(&devices.camera(0), &devices.camera(1),
                                                        form_->widget_FrontCamera,
                                                        form_->widget_RearCamera, this);
    cameraLive->start();
    cameraPictures_ = std::make_unique<CameraPictures>(&devices.camera(0), &devices.camera(1),
                                                       form_->widget_FrontImage,
                                                       form_->widget_RearImage, imageDir);

    // Showing a stored record writes its type into the box; the selector must know, or the
    // record's standard values would become editable again.
    vehicleTypes_ = new VehicleTypeSelector(
        *measuringPage_, *engine_, station_->cycle().session(), *settings_,
        {[this] { return settings_->flag(SettingId::ConnectNetmode); },
         [this] { return recordShown(); }},
        this);

    MeasurementWorkflow::Hooks hooks;
    hooks.remoteControlMode = [this] { return state_.remoteControlMode(); };
    hooks.inspectionNetworkMode = [this] { return settings_->flag(SettingId::ConnectNetmode); };
    hooks.inform = [this](const QString& title, const QString& text) {
        QMessageBox::information(this, title, text, QMessageBox::Ok);
    };
    hooks.ask = [this](const QString& title, const QString& text) {
        return QMessageBox::question(this, title, text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
    hooks.setProgress = [this](int percent) { form_->RoundBar6->setValue(percent); };
    hooks.clear3D = [this] {
        shownPassage_.reset();
        form_->widget_3D->clearProfiles();
        form_->widget_3D->update();
    };
    hooks.show3DPassage = [this](std::shared_ptr<const engine::PassageData> passage) {
        show3DPassage(std::move(passage));
    };
    hooks.front3DView = [this] { widget3DFrontView(); };
    hooks.recordShown = [this] { return recordShown(); };
    hooks.clearRecordShown = [this] { records_->clearShown(); };
    offlineFileChooser_ = [this] {
        return QFileDialog::getOpenFileName(this, QString::fromUtf8(text::kOfflineTitle),
                                            QString(), QString::fromUtf8(text::kOfflineFilter));
    };
    hooks.chooseOfflineFile = [this] { return offlineFileChooser_(); };
    hooks.storeSerialCounter = [this](int next) {
        userStore_->setValue(
            QString::fromLatin1(ui::settings::keyInfo(SettingId::SerialNumber).path), next);
        userStore_->sync();
    };
    hooks.localAddress = [this] { return settings_->text(SettingId::LocalIP); };
    hooks.inspectionKeys = [this] { return inspectionKeys(); };
    hooks.setClockFromText = [](const QString& text) { return station::takeServiceTime(text); };
    hooks.checkCameras = [this](station::CameraCheckDone done) { station_->devices()->checkCameras(std::move(done)); };
    hooks.ledProblem = [this] { return station_->devices()->ledProblem(); };
    // The axle-distance instrument is opened once, when its measurement is on at start-up.
    if (settings_->flag(SettingId::CheckAxisDistance)) {
        axlePoll_ = new devices::instruments::AxleDistancePoll(
            devices::link::iniPortPaths(engine_->config().iniPath), [this] { return engine_->frontDistance(); }, this);
        connect(axlePoll_, &devices::instruments::AxleDistancePoll::lineLost, form_->lb_InfoLabel, &QLabel::setText);
        connect(axlePoll_, &devices::instruments::AxleDistancePoll::lineBack, form_->lb_InfoLabel, &QLabel::setText);
        if (!axlePoll_->open(settings_->number(SettingId::AxisDistancePort), settings_->number(SettingId::AxisDistanceBaud)))
            qCWarning(lcMainWindow) << "axle-distance instrument: port" << settings_->number(SettingId::AxisDistancePort)
                                    << "does not open";
    }
    axleStep_ = std::make_unique<AxleDistanceStep>(
        *measuringPage_, *settings_, axlePoll_, [this] {
            const auto outcome = station_->devices()->lightCurtain().selfTest();
            qCInfo(lcMainWindow) << "light curtain self test at the next vehicle:" << static_cast<int>(outcome);
            QThread::msleep(100);
        });
    // The weighing indicator is read while automatic weighing is on; the box opens it later.
    if (settings_->flag(SettingId::CheckWeight))
        startWeighing();
    weighing_ = std::make_unique<WeighingStep>(*measuringPage_, *settings_, weightPoll_);
    workflow_ = new MeasurementWorkflow(*measuringPage_, station_->cycle(), *engine_, *settings_, *vehicleTypes_,
                                        {led_.get(), cameraPictures_.get(), &devices.network(), axleStep_.get()},
                                        std::move(hooks), this);
    workflow_->setSerialSource(settings_->identityAtStart().lineCode, 1);
    led_->greet();

    outbox_ = std::make_unique<network::UploadOutbox>();
    outbox_->ensureTable();
    InspectionNetworkFlow::Hooks net;
    net.remoteControlMode = [this] { return state_.remoteControlMode(); };
    net.inform = [this](const QString& title, const QString& text) {
        QMessageBox::information(this, title, text, QMessageBox::Ok);
    };
    net.status = [this](const QString& text) { form_->lb_InfoLabel->setText(text); };
    net.currentStatus = [this] { return form_->lb_InfoLabel->text(); };
    net.inspectionKeys = [this] { return inspectionKeys(); };
    net.inspector = [this] { return state_.user().name; };
    net.guardsMeasured = [this] { return settings_->flag(SettingId::MeasureFender); };
    net.setVehicleInfoRetrieved = [this](bool retrieved) { workflow_->setVehicleInfoRetrieved(retrieved); };
    net.quietUploads = [this] { return settings_->number(SettingId::QuietUploads) == 1; };
    networkFlow_ = new InspectionNetworkFlow(*measuringPage_, devices.network(), *outbox_, std::move(net), this);
    connect(networkFlow_, &InspectionNetworkFlow::uploadFinished, this, [this] {
        showPendingUploads();
        // The query page's upload marks follow.
        if (records_->queryModel()->query().isActive())
            records_->Query();
    });
    showPendingUploads();
}

network::InspectionKeys NoFramMain::inspectionKeys() const {
    using ui::settings::SettingId;
    network::InspectionKeys k;
    k.serialNumber = form_->le_Serialnumber->text();
    k.organisation = settings_->text(SettingId::Jyjgbh);
    k.lineCode = settings_->text(SettingId::LineCode);
    k.checkCount = form_->le_CheckNo->text();
    k.plateNumber = form_->le_plateNo->text();
    k.plateType = form_->cb_PlateNoType->currentText();
    k.vin = form_->le_VIN->text();
    k.deviceNumber = settings_->text(SettingId::Gwjysbbh);
    k.requester = settings_->text(SettingId::LocalIP);
    return k;
}

void NoFramMain::QueryVehicleInfo() {
    networkFlow_->QueryVehicleInfo();
}

void NoFramMain::startWeighing() {
    using ui::settings::SettingId;
    if (!weightPoll_) {
        weightPoll_ = new devices::instruments::WeightPoll(devices::link::iniPortPaths(engine_->config().iniPath), this);
        connect(weightPoll_, &devices::instruments::WeightPoll::weighed, this,
                [this](int weight) { weighing_->showLiveWeight(weight); });
        // A vanished line: the live weight it showed is no longer true.
        connect(weightPoll_, &devices::instruments::WeightPoll::lineLost, this, [this](const QString& text) {
            weighing_->clearLiveWeight();
            form_->lb_InfoLabel->setText(text);
        });
        connect(weightPoll_, &devices::instruments::WeightPoll::lineBack, form_->lb_InfoLabel, &QLabel::setText);
        if (weighing_)
            weighing_ = std::make_unique<ui::workflow::WeighingStep>(*measuringPage_, *settings_, weightPoll_);
    }
    if (!weightPoll_->open(settings_->number(SettingId::WeightComPort), settings_->number(SettingId::WeightBaud)))
        qCWarning(lcMainWindow) << "weighing indicator: port" << settings_->number(SettingId::WeightComPort)
                                << "does not open";
    weightPoll_->start();
}

bool NoFramMain::GetWeight() {
    const bool got = weighing_->GetWeight();
    if (!got)
        form_->lb_InfoLabel->setText(weighing_->statusText());
    return got;
}

void NoFramMain::resendUploads() {
    // The selected record, or every record the service does not have yet.
    QStringList ids;
    const QModelIndex current = form_->tableView->currentIndex();
    if (current.isValid())
        ids << records_->queryModel()->record(current.row()).value(0).toString();
    else
        ids = outbox_->pending();
    if (ids.isEmpty())
        form_->lb_UploadPending->setText(QStringLiteral("没有待上传的记录"));
    for (const QString& id : ids)
        if (!networkFlow_->resend(id))
            form_->lb_UploadPending->setText(QStringLiteral("记录%1没有可上传的数据").arg(id));
}

void NoFramMain::showPendingUploads() {
    const int pending = static_cast<int>(outbox_->pending().size());
    form_->lb_UploadPending->setText(pending == 0 ? QString() : QStringLiteral("未上传的记录：%1 条").arg(pending));
}

void NoFramMain::buildRecords() {
    using ui::settings::SettingId;
    ui::records::RecordsContext c;
    c.remoteControlMode = [this] { return state_.remoteControlMode(); };
    c.setStatusCode = [this](int code) { workflow_->setStatusCode(code); };
    c.userName = [this] { return state_.user().name; };
    c.passageBaseName = [this] { return QString::fromStdString(workflow_->lastResult().passageBase); };
    c.pictureBaseName = [this] { return workflow_->pictureBaseName(); };
    c.replayPassage = [this](const QString& rightRecordFile) {
        // Read into a passage of its own: the engine and its units are not touched.
        if (auto passage = engine::loadStoredPassage(rightRecordFile.toStdString()))
            show3DPassage(std::move(passage));
    };
    c.toggleQueryPage = [this] { widgetReportQueryInOut(); };
    c.weighingEnabled = [this] { return settings_->flag(SettingId::MeasureWeight); };
    c.axleDistancesEnabled = [this] { return settings_->flag(SettingId::CheckAxisDistance); };
    c.fenderEnabled = [this] { return settings_->flag(SettingId::MeasureFender); };
    c.cargoBoxEnabled = [this] { return settings_->flag(SettingId::MeasureCargobox); };
    c.imageDir = [this] { return settings_->effective(SettingId::ImagePath).toString(); };
    c.archiveDir = [this] { return settings_->effective(SettingId::ArchivePath).toString(); };
    c.saved = [this](const QString& serialNumber, const QString& cameraPicture) {
        // In inspection-network mode the saved record goes to the service, through the outbox.
        if (settings_->flag(SettingId::ConnectNetmode))
            networkFlow_->uploadSaved(serialNumber, cameraPicture);
    };
    c = ui::records::withDefaults(std::move(c), this);
    records_ = new ui::records::RecordsController(this, c, this);
    report_ = new ui::records::ReportController(this, c, *records_, this);
}

bool NoFramMain::recordShown() const {
    return records_ != nullptr && records_->recordShown();
}

void NoFramMain::savedata() {
    records_->savedata();
}
void NoFramMain::goback() {
    records_->goback();
}
void NoFramMain::gonext() {
    records_->gonext();
}
void NoFramMain::printHtml() {
    report_->printHtml();
}
void NoFramMain::PreviewClose() {
    navigator_->close(Page::PrintPreview);
}

void NoFramMain::connectWorkflow() {
    workflow_->connectEngine();
    connect(form_->tb_SystemInit, &QToolButton::clicked, this, &NoFramMain::VSSystemInit);
    connect(form_->tb_BuildBackground, &QToolButton::clicked, this,
            &NoFramMain::VSSystemBuildBackground);
    connect(form_->tb_Start, &QToolButton::clicked, this, &NoFramMain::StartMeasure);
    connect(form_->tb_next, &QToolButton::clicked, this, &NoFramMain::NewMeasurement);
    connect(form_->tb_TestOffline, &QToolButton::clicked, this, &NoFramMain::OfflineTest);
    connect(form_->pb_widget_3DFrontView, &QPushButton::clicked, this,
            &NoFramMain::widget3DFrontView);
    connect(form_->pb_widget_3DMaxTopView, &QPushButton::clicked, this,
            &NoFramMain::widget3DTopView);
    connect(form_->pb_widget_3DMaxLeftView, &QPushButton::clicked, this,
            &NoFramMain::widget3DLeftView);
    connect(form_->tb_save, &QToolButton::clicked, this, &NoFramMain::savedata);
    connect(form_->tb_QueryVehicleInfo, &QToolButton::clicked, this, &NoFramMain::QueryVehicleInfo);
    connect(form_->pb_Resend, &QPushButton::clicked, this, &NoFramMain::resendUploads);
    connect(form_->tb_GetWeight, &QToolButton::clicked, this, &NoFramMain::GetWeight);
    // Automatic weighing switched on or off reads the indicator or stops reading it.
    connect(settings_.get(), &ui::settings::SettingsStore::applied, this,
            [this](ui::settings::SettingId id, const QVariant& value) {
                if (id != ui::settings::SettingId::CheckWeight)
                    return;
                if (value.toBool())
                    startWeighing();
                else if (weightPoll_)
                    weightPoll_->stop();
            });
    connect(form_->tb_back, &QToolButton::clicked, this, &NoFramMain::goback);
    connect(form_->tb_gonext, &QToolButton::clicked, this, &NoFramMain::gonext);
    connect(form_->tb_print, &QToolButton::clicked, this, &NoFramMain::printHtml);
    connect(form_->pb_PreviewPrint, &QPushButton::clicked, this, &NoFramMain::printHtml);
    connect(form_->pb_Query, &QPushButton::clicked, records_, &ui::records::RecordsController::Query);
    connect(form_->pb_Reset, &QPushButton::clicked, records_,
            &ui::records::RecordsController::QueryReset);
    connect(form_->pb_Select, &QPushButton::clicked, records_,
            &ui::records::RecordsController::QuerySelect);
    // The user page's save result is a workflow status too (1 saved, 4 failed).
    connect(usersPage_, &ui::login::UsersPage::statusCodeChanged, this,
            [this](int code) { workflow_->setStatusCode(code); });
    connect(form_->btnTab2_confirm, &QPushButton::clicked, this, &NoFramMain::SetDepartment);
    connect(form_->tb_GetImagePath, &QToolButton::clicked, this, [this] {
        chooseDirectoryFor(form_->le_ImagePath);
    });
    connect(form_->tb_GetArchivePath, &QToolButton::clicked, this, [this] {
        chooseDirectoryFor(form_->le_ArchivePath);
    });
    connect(form_->tb_GetDataFile, &QToolButton::clicked, this, &NoFramMain::GetWeigthDataFile);
    connect(settings_.get(), &ui::settings::SettingsStore::applied, this,
            [this](ui::settings::SettingId id, const QVariant& value) {
                settingsEffects_->apply(id, value);
            });
}

// The file button only fills its field; the field's own change stores the key.
void NoFramMain::GetWeigthDataFile() {
    const QString file = QFileDialog::getOpenFileName(
        this, QString::fromUtf8(ui::settings::texts::kWeightFileDialogTitle),
        form_->edit_WeigthDataFile->text(),
        QString::fromUtf8(ui::settings::texts::kWeightFileDialogFilter));
    if (!file.isEmpty())
        form_->edit_WeigthDataFile->setText(file);
}

// The folder buttons only fill their field; the field's own change stores the key.
void NoFramMain::chooseDirectoryFor(QLineEdit* field) {
    const QString dir = QFileDialog::getExistingDirectory(
        this, QString::fromUtf8(ui::settings::texts::kImagePathDialogTitle), field->text());
    if (!dir.isEmpty())
        field->setText(dir);
}

void NoFramMain::SetDepartment() {
    identityTab_->save();
}

void NoFramMain::setDailySerialCounter(int counter) {
    workflow_->setSerialSource(settings_->identityAtStart().lineCode, counter);
}

void NoFramMain::VSSystemInit() {
    workflow_->VSSystemInit();
}
void NoFramMain::VSSystemSystemShutdown() {
    workflow_->VSSystemSystemShutdown();
}
void NoFramMain::VSSystemBuildBackground() {
    workflow_->VSSystemBuildBackground();
}
void NoFramMain::VSSystemReadBackground() {
    workflow_->VSSystemReadBackground();
}
void NoFramMain::StartMeasure() {
    workflow_->StartMeasure();
}
void NoFramMain::NewMeasurement() {
    workflow_->NewMeasurement();
}
void NoFramMain::OfflineTest() {
    workflow_->OfflineTest();
}
void NoFramMain::VehicleTypeChange(const QString& select) {
    vehicleTypes_->VehicleTypeChange(select);
}

void NoFramMain::show3DPassage(std::shared_ptr<const engine::PassageData> passage) {
    shownPassage_ = std::move(passage);
    form_->widget_3D->clearProfiles();
    if (shownPassage_)
        form_->widget_3D->setProfiles(shownPassage_->leftProfiles, shownPassage_->rightProfiles);
    form_->widget_3D->update();
    widget3DTopView();
}

void NoFramMain::presetView(view3d::PresetView view) {
    const float height = shownPassage_ ? shownPassage_->height : 0;
    const float length = shownPassage_ ? shownPassage_->length : 0;
    view3d::applyPresetView(*form_->widget_3D, view, height, length, recordShown());
}

void NoFramMain::widget3DFrontView() {
    presetView(view3d::PresetView::Front);
}
void NoFramMain::widget3DTopView() {
    presetView(view3d::PresetView::Top);
}
void NoFramMain::widget3DLeftView() {
    presetView(view3d::PresetView::Left);
}

void NoFramMain::connectFrameAndPages() {
    connect(form_->tb_minum, &QToolButton::clicked, this, &QWidget::showMinimized);
    connect(form_->tb_close, &QToolButton::clicked, this, &NoFramMain::ExitSystem);
    connect(form_->tb_Exit, &QToolButton::clicked, this, &NoFramMain::ExitSystem);
    connect(form_->tb_ReportQuery, &QToolButton::clicked, this,
            &NoFramMain::widgetReportQueryInOut);
    connect(form_->tb_UserManagement, &QToolButton::clicked, this, &NoFramMain::widgetUsersInOut);
    connect(form_->tb_SystemSetting, &QToolButton::clicked, this,
            &NoFramMain::widgetSystemSettingInOut);
    connect(form_->tb_Aid, &QToolButton::clicked, this, &NoFramMain::widgetCalibrationInOut);
    connect(form_->tb_Preview, &QToolButton::clicked, this, &NoFramMain::widgetPrintPreviewInOut);
    // "返回" of the query page and "关闭预览" of the preview close their pages.
    connect(form_->pb_back, &QPushButton::clicked, this, &NoFramMain::widgetReportQueryInOut);
    connect(form_->pb_PreviewClose, &QPushButton::clicked, this, &NoFramMain::PreviewClose);
    connect(form_->pb_widget_3DMax, &QPushButton::clicked, this, &NoFramMain::widget3DResize);
    connect(form_->cb_3d2d, &QCheckBox::toggled, this, &NoFramMain::Change3D2D);
    connect(changeUserPage_, &ui::login::ChangeUserPage::userChanged, this,
            &NoFramMain::onUserChanged);
    connect(changeUserPage_, &ui::login::ChangeUserPage::backRequested, this,
            &NoFramMain::widgetChangeUserInOut);
}

void NoFramMain::onUserChanged(const QString& name) {
    form_->le_surveyor->setText(name);
    // The user list filled at construction only for an administrator; fill it now.
    if (state_.isAdministrator())
        usersPage_->loadIfAdministrator();
    navigator_->userChanged();
}

void NoFramMain::widget3DResize() {
    navigator_->toggle3D();
}

void NoFramMain::Change3D2D(bool b) {
    for (QWidget* w : {static_cast<QWidget*>(form_->pb_widget_3DFrontView),
                       static_cast<QWidget*>(form_->pb_widget_3DMaxTopView),
                       static_cast<QWidget*>(form_->pb_widget_3DMaxLeftView)})
        w->setEnabled(b);
    // Only the view is emptied: the passage the engine may be measuring is not the view's.
    if (!b) {
        shownPassage_.reset();
        form_->widget_3D->clearProfiles();
        form_->widget_3D->update();
    }
}

void NoFramMain::widgetUsersInOut() {
    navigator_->request(Page::Users);
}
void NoFramMain::widgetSystemSettingInOut() {
    navigator_->request(Page::SystemSetting);
}
void NoFramMain::widgetReportQueryInOut() {
    navigator_->request(Page::ReportQuery);
}
void NoFramMain::widgetPrintPreviewInOut() {
    // The preview shows what would be printed now; a refusal has told the operator why.
    report_->buildReport();
    navigator_->request(Page::PrintPreview);
}
void NoFramMain::widgetCalibrationInOut() {
    navigator_->request(Page::Calibration);
}
void NoFramMain::widgetChangeUserInOut() {
    navigator_->foldChangeUser();
}
void NoFramMain::ChangeUserLogin() {
    changeUserPage_->ChangeUserLogin();
}

void NoFramMain::ExitSystem() {
    exit_->run(ExitTrigger::Button);
}

// The LED board's window goes beside this one (right of it, else below it, else where the
// screen has room), never over its toolbar.
void NoFramMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!ledBoardWindow_ || ledBoardWindow_->isVisible())
        return;
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
    const QRect main = frameGeometry();
    const QSize board = ledBoardWindow_->frameGeometry().size();
    QPoint place = main.topRight() + QPoint(8, 0);
    if (!screen.contains(QRect(place, board)))
        place = main.bottomLeft() + QPoint(0, 8);
    if (!screen.contains(QRect(place, board)))
        place = QPoint(screen.right() - board.width(), screen.bottom() - board.height());
    ledBoardWindow_->move(place);
    ledBoardWindow_->show();
}

void NoFramMain::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(rect(), background_);
}

void NoFramMain::closeEvent(QCloseEvent* event) {
    if (exit_->run(ExitTrigger::CloseEvent))
        event->accept();
    else
        event->ignore();
}

void NoFramMain::keyPressEvent(QKeyEvent* event) {
    const auto mods =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (event->key() == Qt::Key_Escape) {
        navigator_->escape();
    } else if (event->key() == Qt::Key_T && mods == (Qt::ControlModifier | Qt::AltModifier)) {
        form_->tb_TestOffline->setHidden(!form_->tb_TestOffline->isHidden());
    } else {
        QWidget::keyPressEvent(event);
    }
}
