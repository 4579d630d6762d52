/*
 * Creates and joins the parts of the program behind one frameless window: settings, the station
 * with its engine, the measuring controllers, records and reports and, in remote control mode, the
 * link to the host. The constructor's order is fixed because later parts take references to
 * earlier ones, while hooks that point forward read a member when they are called. Afterwards the
 * window mostly passes things on: clicks to the navigator, the 3D view or a controller, applied
 * settings to SettingsEffects, and exit requests from the buttons and the close event to a single
 * ExitSequence.
 */
#include "ui/mainwindow/NoFramMain.h"

#include "ui_NoFramMain.h"

#include "app/StationSettings.h"
#include "engine/LiveScans.h"
#include "engine/Profilon.h"
#include "engine/StoredPassage.h"
#include "records/archive/PassageArchiving.h"
#include "station/Station.h"
#include "station/StatusCodes.h"
#include "ui/login/ChangeUserPage.h"
#include "ui/login/UsersPage.h"
#include "ui/mainwindow/CalibrationPage.h"
#include "ui/mainwindow/ExitSequence.h"
#include "ui/mainwindow/MainWindowLog.h"
#include "ui/mainwindow/MeasuringControls.h"
#include "ui/mainwindow/PageNavigator.h"
#include "ui/mainwindow/PassageView.h"
#include "ui/mainwindow/RemotePage.h"
#include "ui/mainwindow/SettingsEffects.h"
#include "ui/mainwindow/SettingsFileButtons.h"
#include "ui/mainwindow/SettingsPageBinder.h"
#include "ui/mainwindow/StationFromSettings.h"
#include "ui/mainwindow/StationIdentityTab.h"
#include "ui/mainwindow/StationResources.h"
#include "ui/mainwindow/WindowDragger.h"
#include "ui/records/RecordsContext.h"
#include "ui/records/RecordsController.h"
#include "ui/records/ReportController.h"
#include "ui/remote/RemoteCommands.h"
#include "ui/remote/RemoteLink.h"
#include "ui/settings/SettingsStore.h"
#include "ui/settings/StationConfigSettings.h"
#include "ui/widgets/LedBoardWindow.h"
#include "ui/workflow/CycleSettings.h"
#include "ui/workflow/LedAnnouncer.h"
#include "ui/workflow/MeasurementWorkflow.h"
#include "view3d/PresetViews.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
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

// A null userStore makes the window open and own the station's settings; a store passed in stays
// the caller's and must outlive the window. The login state is held by reference under the same
// condition.
NoFramMain::NoFramMain(ui::login::LoginState& state, QSettings* userStore, QWidget* parent)
    : QWidget(parent), form_(std::make_unique<Ui::NoFramMain>()), state_(state) {
    // Comes before the icon and the background are loaded, because paths beginning with :/ are
    // found only once their resources are registered.
    ui::mainwindow::initStationResources();
    form_->setupUi(this);
    setFixedSize(1280, 720);
    // Without a frame the system offers no title bar, so moving is left to WindowDragger and
    // minimizing and closing to the form's own buttons. The flags are set before the window is
    // shown, as changing them later would hide it.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowIcon(QIcon(kIcon));
    setWindowTitle(QString::fromUtf8(kMainWindowTitle));
    form_->label->setText(QString::fromUtf8(kMainWindowHeader));
    form_->le_surveyor->setText(state_.user().name);
    background_.load(kBackground);

    usersPage_ = new ui::login::UsersPage(state_, nullptr, this);
    usersPage_->setGeometry(ui::mainwindow::kPageClosed);
    // Created last so it drops down over every page.
    changeUserPage_ = new ui::login::ChangeUserPage(state_, this);
    changeUserPage_->setGeometry(ui::mainwindow::kChangeUserFolded);
    // Each raise puts its widget above the ones before it, so the order of the list is the
    // stacking order: the query page ends lowest and the change-user page on top. A new page
    // belongs before the last entry. The casts give the list one common pointer type.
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
    // The slots read exit_, passageView_ and report_ when they run, so they can be connected
    // before those objects exist. The controls must not fire until the constructor has created
    // them.
    connectFrameAndPages();

    // Both cases end in the same plain pointer, so the code below does not care who owns the
    // store.
    if (userStore == nullptr) {
        ownUserStore_ = app::settings::openStationSettings();
        userStore = ownUserStore_.get();
    }
    userStore_ = userStore;
    settings_ = std::make_unique<ui::settings::SettingsStore>(*userStore);
    // Everything that follows reads its values from settings_, beginning with the lane's
    // configuration, so loading has to come first.
    settings_->load();
    // The engine and its units for the lane the ini file describes; nothing connects to a
    // scanner until the devices are switched on.
    const engine::StationConfig config = ui::settings::stationConfig(*settings_);
    // CalibrationPage passes the address of this object on to the three units and the view.
    liveScans_ = std::make_unique<engine::LiveScans>();
    // The station is built from the settings as they are now. Later edits reach it through other
    // ways, such as CalibrationPage for calibration values and SettingsEffects for applied
    // settings.
    station_ = std::make_unique<station::Station>(config, ui::workflow::cycleOptions(*settings_),
                                                  ui::mainwindow::deviceSettings(*settings_),
                                                  [this](const QString& text) { form_->lb_InfoLabel->setText(text); });
    // Borrowed from the station and valid as long as station_ lives; ExitSequence, CalibrationPage
    // and SettingsEffects are all given this same engine.
    engine_ = &station_->engine();
    // The pause and farewell hooks sleep in the calling thread, so the window neither repaints nor
    // takes input meanwhile. With kExitPauseMs at 1000 the last pause lasts one second.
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
                                // measuring_ is created further down, so an exit asked for before
                                // that finds it null and goes without the farewell.
                                if (measuring_)
                                    measuring_->led().farewell([](int ms) {
                                        QThread::msleep(static_cast<unsigned long>(ms));
                                    });
                            }});
    qCDebug(lcMainWindow) << "setting controls bound:"
                          << ui::mainwindow::bindSettingControls(*this, *settings_);
    // The page's destructor calls the engine's units and the view, so it has to be destroyed while
    // station_ and the form still exist.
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
    // recordShown copes with records_ being null, which it still is at this point, so the view may
    // ask at any time.
    passageView_ = std::make_unique<ui::mainwindow::PassageView>(*form_->widget_3D, [this] { return recordShown(); });
    // The three other hooks dereference records_ without a test. They must not be called before
    // buildRecords below has created it.
    measuring_ = std::make_unique<ui::mainwindow::MeasuringControls>(
        *this, *form_, *station_, *settings_, *userStore_, state_, *passageView_,
        ui::mainwindow::MeasuringControls::WindowHooks{[this] { return recordShown(); },
                                                       [this] { records_->clearShown(); },
                                                       [this] { return records_->selectedId(); },
                                                       [this] { records_->refreshQuery(); }});
    // Has to precede connectRecordsAndSettings and startRemoteLink, which use records_ directly
    // and not through a hook.
    buildRecords();
    settingsEffects_ = std::make_unique<ui::mainwindow::SettingsEffects>(
        measuring_->page(), *engine_, measuring_->vehicleTypes(), form_->cb_MeasureWeightAuto, *settings_);
    // Brings the page in line with the loaded settings once. The applied signal is connected to
    // settingsEffects_ in the next call and covers the changes after that.
    settingsEffects_->applyAtStart();
    connectRecordsAndSettings();

    // The folder hangs on the process's working directory: started in /opt/station, the program
    // archives from /opt/station/Datas. The number of days to keep is read from the user store
    // directly, not through settings_.
    station_->startPassageArchiving(QDir::current().filePath(QStringLiteral("Datas")),
                                    records::archive::keepDays(*userStore_));

    if (state_.remoteControlMode())
        startRemoteLink();
    // The icon appears in remote control mode and only where the desktop has a tray; otherwise
    // tray_ is not set here.
    if (state_.remoteControlMode() && QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = new QSystemTrayIcon(QIcon(kIcon), this);
        tray_->setToolTip(QString::fromUtf8(kTrayToolTip));
        tray_->show();
    }
}

// Defined here, where the types held by the unique_ptr members are complete.
NoFramMain::~NoFramMain() = default;

// "Archive/KeepDays": the archive runs on a worker of its own and waits while a vehicle is
// expected, in the lane or being evaluated, so that it never competes with a passage.
station::MeasuringCycle& NoFramMain::cycle() {
    return station_->cycle();
}

// Usable once measuring_ exists. The context functions in buildRecords go through this accessor at
// call time instead of keeping a pointer to the workflow.
ui::workflow::MeasurementWorkflow& NoFramMain::workflow() {
    return measuring_->workflow();
}

ui::workflow::VehicleTypeSelector& NoFramMain::vehicleTypes() {
    return measuring_->vehicleTypes();
}

ui::workflow::AxleDistanceStep& NoFramMain::axleDistances() {
    return measuring_->axleDistances();
}

// Replaces the file dialog for the following offline tests, since the workflow's hook looks the
// chooser up at each call.
void NoFramMain::setOfflineFileChooser(std::function<QString()> chooser) {
    measuring_->setOfflineFileChooser(std::move(chooser));
}

devices::LedBoard& NoFramMain::ledBoard() {
    return station_->devices()->ledBoard();
}

// Can be null; MeasuringControls tests the same pointer before it opens a board window.
devices::led::LedBoardState* NoFramMain::ledSdkState() {
    return station_->devices()->ledBoardState();
}

// Needs measuring_ and records_, to which the remote actions are bound. A remote exit calls close
// and so arrives in closeEvent; in remote control mode ExitSequence then asks no question and
// leaves the engine running.
void NoFramMain::startRemoteLink() {
    using ui::settings::SettingId;
    remoteCommands_ = std::make_unique<ui::remote::RemoteCommands>(
        ui::mainwindow::remoteActions(*measuring_, *records_, [this] { close(); }));

    // Read once: edited on the settings page they take effect at the next start.
    ui::remote::RemoteLink::Endpoints ends;
    ends.localAddress = settings_->text(SettingId::LocalIP);
    // The port setting must lie between 0 and 65535, because the cast keeps just the low 16 bits:
    // 70000 would become 4464.
    ends.localPort = static_cast<quint16>(settings_->number(SettingId::LocalPort));
    ends.serverAddress = settings_->text(SettingId::ServerIP);
    ends.serverPort = static_cast<quint16>(settings_->number(SettingId::ServerPort));
    // Both callbacks use remoteCommands_, so it is created before the link and must stay alive as
    // long as the link can call. The snapshot is put together when asked for, from the engine's
    // state and the workflow's status code at that moment.
    remoteLink_ = new ui::remote::RemoteLink(
        ends,
        [this] {
            return remoteCommands_->snapshot(static_cast<int>(engine_->systemState()),
                                             workflow().statusCode());
        },
        [this](const station::remote::RemoteCommand& command) { remoteCommands_->run(command); }, this);
    remoteLink_->start();
    // Snapshots taken after this report the new code until something sets another.
    workflow().setStatusCode(station::status::kRemoteWindowCreated);
}

// Fills one context of functions and gives it to both controllers. The functions look up settings,
// workflow and login when called, so an edited directory or switch counts from the next use
// without building the controllers again.
void NoFramMain::buildRecords() {
    using ui::settings::SettingId;
    ui::records::RecordsContext c;
    c.remoteControlMode = [this] { return state_.remoteControlMode(); };
    c.setStatusCode = [this](int code) { workflow().setStatusCode(code); };
    c.userName = [this] { return state_.user().name; };
    c.passageBaseName = [this] { return QString::fromStdString(workflow().lastResult().passageBase); };
    c.pictureBaseName = [this] { return workflow().pictureBaseName(); };
    // When no passage can be loaded from the record file, nothing is shown anew and the view keeps
    // its present picture.
    c.replayPassage = [this](const QString& rightRecordFile) {
        // Read into a passage of its own: the engine and its units are not touched.
        if (auto passage = engine::loadStoredPassage(rightRecordFile.toStdString()))
            passageView_->show(std::move(passage));
    };
    c.toggleQueryPage = [this] { widgetReportQueryInOut(); };
    c.weighingEnabled = [this] { return settings_->flag(SettingId::MeasureWeight); };
    c.axleDistancesEnabled = [this] { return settings_->flag(SettingId::CheckAxisDistance); };
    c.fenderEnabled = [this] { return settings_->flag(SettingId::MeasureFender); };
    c.cargoBoxEnabled = [this] { return settings_->flag(SettingId::MeasureCargobox); };
    c.imageDir = [this] { return settings_->effective(SettingId::ImagePath).toString(); };
    c.archiveDir = [this] { return settings_->effective(SettingId::ArchivePath).toString(); };
    c.stationLineCode = [this] { return settings_->ownLineCode(); };
    using Saved = station::InspectionSession::Saved;
    // Marks the session before the upload is started: Queued when the record also went into the
    // outbox, Stored when it did not. The mark also replaces Saving, which tells saveUnderWay that
    // the save succeeded.
    c.saved = [this](const QString& serialNumber, const QString& cameraPicture, bool queued) {
        station_->cycle().session().saved = queued ? Saved::Queued : Saved::Stored;
        // In inspection-network mode the saved record goes to the service, through the outbox.
        measuring_->uploadSaved(serialNumber, cameraPicture);
    };
    // While the save is under way the cycle keeps the vehicle; a save that stored nothing
    // leaves the session as it was.
    c.saveUnderWay = [this, before = std::make_shared<Saved>(Saved::No)](bool underWay) {
        // The remembered state sits behind a shared_ptr because the function is copied together
        // with the context, and the copies must see one and the same value.
        Saved& saved = station_->cycle().session().saved;
        // From No, the start stores No in before and sets Saving. If the save fails, the end still
        // finds Saving and puts No back. If saved has set Stored or Queued meanwhile, the second
        // test fails and that result stays. So saved has to be called before saveUnderWay(false).
        if (underWay)
            *before = std::exchange(saved, Saved::Saving);
        else if (saved == Saved::Saving)
            saved = *before;
    };
    c.status = [this](const QString& text) { form_->lb_InfoLabel->setText(text); };
    // The context takes a round trip through withDefaults before the controllers get it, so
    // functions set on c must be assigned above this line.
    c = ui::records::withDefaults(std::move(c), this);
    // records_ comes first because the report controller takes a reference to it.
    records_ = new ui::records::RecordsController(this, *station_->recordsThread(), c, this);
    report_ = new ui::records::ReportController(this, station_->recordStore(), c, *records_, this);
}

// The null test matters while the window is being built: the passage view and the measuring
// controllers receive this question before records_ exists.
bool NoFramMain::recordShown() const {
    return records_ != nullptr && records_->recordShown();
}

void NoFramMain::connectRecordsAndSettings() {
    connect(form_->tb_save, &QToolButton::clicked, records_, &ui::records::RecordsController::savedata);
    connect(form_->tb_back, &QToolButton::clicked, records_, &ui::records::RecordsController::goback);
    connect(form_->tb_gonext, &QToolButton::clicked, records_, &ui::records::RecordsController::gonext);
    connect(form_->tb_print, &QToolButton::clicked, report_, &ui::records::ReportController::printHtml);
    connect(form_->pb_PreviewPrint, &QPushButton::clicked, report_, &ui::records::ReportController::printHtml);
    connect(form_->pb_Query, &QPushButton::clicked, records_, &ui::records::RecordsController::Query);
    connect(form_->pb_Reset, &QPushButton::clicked, records_, &ui::records::RecordsController::QueryReset);
    connect(form_->pb_Select, &QPushButton::clicked, records_, &ui::records::RecordsController::QuerySelect);
    // The user page's save result is a workflow status too (1 saved, 4 failed).
    connect(usersPage_, &ui::login::UsersPage::statusCodeChanged, this,
            [this](int code) { workflow().setStatusCode(code); });
    connect(form_->btnTab2_confirm, &QPushButton::clicked, this, &NoFramMain::SetDepartment);
    ui::mainwindow::connectSettingsFileButtons(*this, *form_);
    // The lambda reads settingsEffects_ at each signal, so that object must exist whenever a
    // setting is applied.
    connect(settings_.get(), &ui::settings::SettingsStore::applied, this,
            [this](ui::settings::SettingId id, const QVariant& value) { settingsEffects_->apply(id, value); });
}

void NoFramMain::SetDepartment() {
    identityTab_->save();
}

// Sets the counter anew with the same line code that MeasuringControls used at the start. A line
// code edited since then does not come in here.
void NoFramMain::setDailySerialCounter(int counter) {
    workflow().setSerialSource(settings_->identityAtStart().lineCode, counter);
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
    using view3d::PresetView;
    connect(form_->pb_widget_3DFrontView, &QPushButton::clicked, this,
            [this] { passageView_->look(PresetView::Front); });
    connect(form_->pb_widget_3DMaxTopView, &QPushButton::clicked, this,
            [this] { passageView_->look(PresetView::Top); });
    connect(form_->pb_widget_3DMaxLeftView, &QPushButton::clicked, this,
            [this] { passageView_->look(PresetView::Left); });
    connect(changeUserPage_, &ui::login::ChangeUserPage::userChanged, this,
            &NoFramMain::onUserChanged);
    connect(changeUserPage_, &ui::login::ChangeUserPage::backRequested, this,
            &NoFramMain::widgetChangeUserInOut);
}

// The user list is loaded before the navigator hears of the change, so an administrator's list is
// filled by the time the pages react to the new user.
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

// The three preset-view buttons go along so that the view can adjust them to the chosen mode.
void NoFramMain::Change3D2D(bool b) {
    passageView_->set3D(b, {form_->pb_widget_3DFrontView, form_->pb_widget_3DMaxTopView,
                            form_->pb_widget_3DMaxLeftView});
}

// The page slots hold no state of their own: whether a request opens or closes a page is decided
// in the navigator. One slot can thus serve both the button that opens the query page and its "返回"
// button.
void NoFramMain::widgetUsersInOut() {
    navigator_->request(Page::Users);
}
void NoFramMain::widgetSystemSettingInOut() {
    navigator_->request(Page::SystemSetting);
}
void NoFramMain::widgetReportQueryInOut() {
    navigator_->request(Page::ReportQuery);
}
// Calls close and not request, so this button cannot bring the preview up when it is already shut.
void NoFramMain::PreviewClose() {
    navigator_->close(Page::PrintPreview);
}
void NoFramMain::widgetPrintPreviewInOut() {
    // The preview shows what would be printed now; a refusal has told the operator why.
    report_->buildReport();
    // Requested whatever came of buildReport, whose result is not looked at here.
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

// The result is dropped because there is no event to accept or refuse: on No nothing further
// happens, and on Yes the quit hook has already been called.
void NoFramMain::ExitSystem() {
    exit_->run(ExitTrigger::Button);
}

// The LED board's window goes beside this one when it first shows.
void NoFramMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again when the window is restored, so the test keeps a board window that is
    // already open where the operator put it. measuring_ is used without a test, so the window
    // must not be shown before its constructor has finished.
    if (auto* board = measuring_->ledBoardWindow(); board && !board->isVisible())
        board->showBeside(*this);
}

// The pixmap is stretched to the window's rectangle, fixed at 1280 by 720, so a picture of another
// shape would be distorted.
void NoFramMain::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(rect(), background_);
}

// While an earlier exit question is still open, run returns false and the event is ignored, so a
// second close request cannot shut the window behind the dialog.
void NoFramMain::closeEvent(QCloseEvent* event) {
    if (exit_->run(ExitTrigger::CloseEvent))
        event->accept();
    else
        event->ignore();
}

void NoFramMain::keyPressEvent(QKeyEvent* event) {
    // Masking drops other flags such as the keypad's, so the comparison below sees Ctrl, Alt and
    // Shift alone. It asks for exactly Ctrl+Alt: with Shift held as well, T does not match and
    // goes to the base class.
    const auto mods =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    // Escape is taken with any modifiers and ends here, without reaching the base class.
    if (event->key() == Qt::Key_Escape) {
        navigator_->escape();
    } else if (event->key() == Qt::Key_T && mods == (Qt::ControlModifier | Qt::AltModifier)) {
        form_->tb_TestOffline->setHidden(!form_->tb_TestOffline->isHidden());
    } else {
        // Keys not used here must go to the base class, which ignores them so that they can travel
        // on to a parent.
        QWidget::keyPressEvent(event);
    }
}
