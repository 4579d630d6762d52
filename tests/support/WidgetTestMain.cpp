// The widget tests need an application object with a GUI platform (offscreen under CTest).
// Listing the tests (test discovery at build time) must work without any platform, so the
// application object is made only for a real run.

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QApplication> app;
    if (!GTEST_FLAG_GET(list_tests))
        app = std::make_unique<QApplication>(argc, argv);
    return RUN_ALL_TESTS();
}
