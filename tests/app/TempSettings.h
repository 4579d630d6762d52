#pragma once

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace fixture {

// A settings store in a file of its own temporary directory, so no test touches the user's
// real store.
class TempSettings {
public:
    TempSettings() {
        EXPECT_TRUE(dir_.isValid());
        settings_ = std::make_unique<QSettings>(dir_.filePath(QStringLiteral("store.ini")),
                                                QSettings::IniFormat);
    }
    QSettings& get() { return *settings_; }
    // A second handle on the same file, as the next start-up would open it.
    std::unique_ptr<QSettings> reopen() {
        settings_->sync();
        return std::make_unique<QSettings>(settings_->fileName(), QSettings::IniFormat);
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<QSettings> settings_;
};

} // namespace fixture
