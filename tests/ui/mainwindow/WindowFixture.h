#pragma once

#include "LoginFixture.h"

#include "ui/login/ChangeUserPage.h"
#include "ui/login/LoginState.h"
#include "ui/mainwindow/MeasuringControls.h"
#include "ui/mainwindow/NoFramMain.h"
#include "ui/mainwindow/PageNavigator.h"

#include "platform/IniFile.h"
#include "tests/support/LoopbackStation.h"
#include "ui/records/RecordsController.h"
#include "ui/workflow/MeasurementWorkflow.h"
#include "ui/workflow/VehicleTypeSelector.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QWidget>

#include <memory>

namespace fixture {

// A main window over a fresh station database, in a temporary working directory (the engine
// reads its ini file from there), for a user of the given role. Its devices and services are
// on loopback addresses where nothing answers unless the test serves them.
class WindowTest : public LoginDatabaseTest {
protected:
    void SetUp() override {
        LoginDatabaseTest::SetUp();
        oldDir_ = QDir::currentPath();
        ASSERT_TRUE(workDir_.isValid());
        QDir::setCurrent(workDir_.path());
        userStore_ =
            std::make_unique<QSettings>(path(QStringLiteral("user.ini")), QSettings::IniFormat);
        // No device or service of the window is left at a site's address.
        putStoreAddressesOnLoopback(*userStore_);
        // No cameras (the design's cameras without a handle): a camera that does not answer is
        // shown in a box at switch-on, which only the camera tests answer.
        userStore_->setValue(QStringLiteral("V1.0/FrontCameraIP"), QString());
        userStore_->setValue(QStringLiteral("V1.0/RearCameraIP"), QString());
        writeLoopbackScannerIni("RAZ4odevIzaruv.ini");
    }
    void TearDown() override {
        window_.reset();
        QDir::setCurrent(oldDir_);
        LoginDatabaseTest::TearDown();
    }

    void loginAsAdministrator() {
        state_.setUser({1001, QStringLiteral("admin"), QStringLiteral("管理员")});
    }
    void loginAsUser() { state_.setUser({1004, QStringLiteral("test"), QStringLiteral("用户")}); }

    NoFramMain& window() {
        if (!window_)
            window_ = makeWindow();
        return *window_;
    }
    // The window with the test's own settings store instead of the user's.
    std::unique_ptr<NoFramMain> makeWindow() {
        return std::make_unique<NoFramMain>(state_, userStore_.get());
    }
    // The SDK board (type 1) as the station's own board window ("LED/ShowBoard"): without the
    // maker's library it is the only SDK board the window can drive. Before the window is made.
    static void useLedBoardWindow() {
        ASSERT_TRUE(platform::IniFile("RAZ4odevIzaruv.ini").writeString("LED", "ShowBoard", "1"));
    }
    template <typename T> T* child(const char* name) {
        T* w = window().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Slides take 300 ms; wait for the widget to arrive rather than for a fixed time.
    static bool arrives(QWidget* w, QRect place) {
        return QTest::qWaitFor([&] { return w->geometry() == place; }, 3000);
    }
    // 保存, waiting until the save has ended: it runs on the station's records thread, and its
    // boxes and status come once it is done.
    bool save() {
        QSignalSpy saved(&window().records(), &ui::records::RecordsController::saveFinished);
        child<QToolButton>("tb_save")->click();
        return !saved.isEmpty() || saved.wait(30000);
    }
    // A records page lookup (查看上一组检测 and the like), waiting until the record is shown.
    template <typename Action> bool lookUp(Action action) {
        QSignalSpy shown(&window().records(), &ui::records::RecordsController::lookupFinished);
        action(window().records());
        return !shown.isEmpty() || shown.wait(30000);
    }
    void changeUserTo(const QString& name, const QString& password) {
        auto& page = window().changeUserPage();
        page.findChild<QLineEdit*>(QStringLiteral("username"))->setText(name);
        page.findChild<QLineEdit*>(QStringLiteral("passwd"))->setText(password);
        page.findChild<QPushButton*>(QStringLiteral("pb_ChangeUser"))->click();
    }

    ui::login::LoginState state_;
    std::unique_ptr<QSettings> userStore_;
    std::unique_ptr<NoFramMain> window_;

private:
    QTemporaryDir workDir_;
    QString oldDir_;
};

} // namespace fixture
