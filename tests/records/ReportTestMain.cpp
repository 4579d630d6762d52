// Rendering needs fonts and images: a GUI application on the offscreen platform. Listing the
// tests (discovery at build time) must work without one.

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <memory>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QGuiApplication> app;
    if (!GTEST_FLAG_GET(list_tests))
        app = std::make_unique<QGuiApplication>(argc, argv);
    return RUN_ALL_TESTS();
}
