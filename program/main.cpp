// The station program: start-up checks, the login dialog, then the main window until it closes.

#include "app/LocalDatabase.h"
#include "app/StartupCore.h"
#include "app/StationSettings.h"
#include "app/UpdateChecker.h"
#include "ui/login/LoginDialog.h"
#include "ui/login/UnattendedLogin.h"
#include "ui/mainwindow/NoFramMain.h"
#include "ui/mainwindow/StationResources.h"
#include "platform/Logging.h"
#include "settings/StoredValues.h"
#include "settings/Stores.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaType>
#include <QSettings>
#include <QStyleFactory>
#include <QThread>

#include <memory>
#include <string>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Qt 6 strings are UTF-8 throughout, so the design's codec set-up has no counterpart.
    // "plastique" is gone from Qt 6; Fusion is its successor, our style sheet gives the look.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setStyleSheet(ui::mainwindow::stationStyleSheet());

    // Opening the store makes it owner-only; how it was found decides whether the unattended
    // login may trust the password in it.
    const QString storeFile = QSettings(QString::fromLatin1(settings::kOrganisation),
                                        QString::fromLatin1(settings::kStationApplication))
                                  .fileName();
    const QFileDevice::Permissions storePermissions =
        QFileInfo::exists(storeFile) ? QFile::permissions(storeFile) : QFileDevice::Permissions{};
    auto station = app::settings::openStationSettings();
    const bool unattended =
        !settings::stored(*station, settings::SettingId::RemoteLoginUser).toString().trimmed().isEmpty();
    app::StartupOptions options;
    options.today = QDate::currentDate();
    options.programDir = app::settings::programDirectory();
    const app::StartupCoreResult core = app::runStartupCore(*station, options);
    if (!core.proceed()) {
        const app::FailureMessage m = app::failureMessage(core.database);
        QMessageBox::critical(nullptr, m.title, m.text, QMessageBox::Cancel);
        return app::StartupCoreResult::kDatabaseFailureExitCode;
    }
    if (const app::FailureMessage notice = app::startupNotice(core.database); !notice.text.isEmpty()) {
        qCWarning(lcApp).noquote() << notice.text;
        if (!unattended)
            QMessageBox::warning(nullptr, notice.title, notice.text);
    }

    auto updaterSettings = app::settings::openUpdaterSettings();
    app::UpdateChecker checker(app::UpdaterLocation::fromSettings(*station, *updaterSettings));
    // Nobody sits at an unattended station to answer the update's question.
    if (checker.check().offerUpdate() && !unattended &&
        QMessageBox::question(nullptr, QString::fromUtf8(app::kUpdateQuestionTitle),
                              QString::fromUtf8(app::kUpdateQuestionText),
                              QMessageBox::Ok | QMessageBox::Cancel,
                              QMessageBox::Ok) == QMessageBox::Ok)
        checker.acceptUpdate();
    if (checker.commandSent()) {
        // The updater replaces the program; give it a moment before this process ends.
        QThread::msleep(app::kHandoverPauseMs);
        return 0;
    }

    // The main window lives until the event loop ends; the dialog only asks for it.
    std::unique_ptr<NoFramMain> mainWindow;
    const int dailySerialCounter = core.dailySerialCounter;
    if (unattended) {
        const ui::login::UnattendedLoginResult login =
            ui::login::loginUnattended(*station, storePermissions, ui::login::LoginState::process());
        if (login.loggedIn) {
            mainWindow = std::make_unique<NoFramMain>();
            mainWindow->setDailySerialCounter(dailySerialCounter);
            mainWindow->show();
            return app.exec();
        }
        qCWarning(lcApp).noquote() << "unattended start refused:" << login.reason
                                   << "- the login dialog asks instead";
    }
    ui::login::LoginDialog login(*station, [&mainWindow, dailySerialCounter]() -> QWidget* {
        mainWindow = std::make_unique<NoFramMain>();
        mainWindow->setDailySerialCounter(dailySerialCounter);
        return mainWindow.get();
    });
    if (login.exec() == 0)
        return 0;
    return app.exec();
}
