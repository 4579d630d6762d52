// The station's SDK board (type 1): driven through the maker's library when "LED/SdkLibrary"
// names one that loads, the station's own board window where "LED/ShowBoard" asks for it, and
// otherwise not connected, with the reason for the status line.

#include "station/StationDevices.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

TEST(StationLedBoard, typeOneIsTheLibraryTheBoardWindowOrNotConnected) {
    QTemporaryDir dir;
    engine::StationConfig config;
    config.iniPath = dir.filePath(QStringLiteral("RAZ4odevIzaruv.ini")).toStdString();
    struct Case {
        const char* name;
        QString library;
        bool showBoard;
        bool connected, boardWindow;
        const char* problem; // part of the status line's text; nullptr: none
    } cases[] = {
        {"the maker's library", QStringLiteral(TEST_LED_SDK), false, true, false, nullptr},
        {"the library and the window asked for", QStringLiteral(TEST_LED_SDK), true, true, false,
         nullptr},
        {"the board window", QString(), true, true, true, nullptr},
        {"nothing", QString(), false, false, false, "LED屏种类1需要厂家的控制库"},
        {"a library that lacks a call", QStringLiteral(TEST_LED_SDK_INCOMPLETE), false, false,
         false, "LED屏厂家控制库无法加载"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        station::DeviceSettings settings;
        settings.ledType = 1;
        settings.ledSdkLibrary = c.library;
        settings.ledShowBoard = c.showBoard;
        QStringList status;
        devices::instruments::LightCurtainReader curtain(config.lightCurtain, config.curtainRayBytes, {});
        station::StationDevices devices(config, settings, [&](const QString& text) { status << text; },
                                        [] { return 0; }, curtain);
        EXPECT_EQ(devices.ledBoard().connected(), c.connected);
        EXPECT_EQ(devices.ledBoardState() != nullptr, c.boardWindow);
        if (c.problem) {
            EXPECT_TRUE(devices.ledProblem().contains(QString::fromUtf8(c.problem)))
                << devices.ledProblem().toStdString();
        } else {
            EXPECT_TRUE(devices.ledProblem().isEmpty()) << devices.ledProblem().toStdString();
        }
        // A text succeeds exactly where a board took it.
        EXPECT_EQ(devices.ledBoard().showBoardText(QStringLiteral("整车长"), 12, 1), c.connected);
        EXPECT_TRUE(status.isEmpty());
    }
}

} // namespace
