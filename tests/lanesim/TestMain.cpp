// The simulator's tests run with a Qt application object: the served scanners are Qt sockets
// and timers, and their tests drive the event loop in this process. The cameras' pictures are
// drawn with fonts, which takes a GUI application (off-screen: nothing is shown).

#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
