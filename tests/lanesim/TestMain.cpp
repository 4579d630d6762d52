// The simulator's tests run with a Qt application object: the served scanners are Qt sockets
// and timers, and their tests drive the event loop in this process.

#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
