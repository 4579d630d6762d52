#include "WindowFixture.h"

#include "ui/settings/SettingKeys.h"
#include "ui/settings/SettingsStore.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {

using ui::settings::SettingId;

class SettingsBindingTest : public fixture::WindowTest {};

// Every control the key table names exists in the form, so nothing is silently unbound.
TEST_F(SettingsBindingTest, keyTable_everyWindowControlExists) {
    loginAsAdministrator();
    for (const auto& k : ui::settings::keyTable()) {
        if (k.owner != ui::settings::Owner::MainWindow)
            continue;
        for (const char* name : {k.controlName, k.companion}) {
            if (*name != '\0') {
                EXPECT_NE(window().findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
            }
        }
    }
}

// The fields show what the store holds, and an edit reaches the store.
TEST_F(SettingsBindingTest, textFields_showAndWriteTheirKeys) {
    loginAsAdministrator();
    const struct {
        const char* control;
        SettingId id;
        const char* typed;
    } cases[] = {
        {"edit_CameraIP1", SettingId::FrontCameraIP, "10.0.0.7"},
        {"edit_ScannerIPLeft", SettingId::ScannerIPLeft, "127.0.0.2"},
        {"leendpoint", SettingId::Endpoint, "http://example.invalid/ws"},
    };
    for (const auto& c : cases) {
        auto* e = child<QLineEdit>(c.control);
        ASSERT_NE(e, nullptr) << c.control;
        EXPECT_EQ(e->text(), window().settings().text(c.id)) << c.control;
        e->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(window().settings().text(c.id), QString::fromLatin1(c.typed)) << c.control;
    }
}

TEST_F(SettingsBindingTest, secretFields_areMasked) {
    loginAsAdministrator();
    for (const char* name : {"edit_CameraPassword", "lekey", "lejkxlh"})
        EXPECT_EQ(child<QLineEdit>(name)->echoMode(), QLineEdit::Password) << name;
}

TEST_F(SettingsBindingTest, checkBoxAndSpinBox_writeTheirKeys) {
    loginAsAdministrator();
    auto* fender = child<QCheckBox>("cb_MeasureFender");
    const bool before = window().settings().flag(SettingId::MeasureFender);
    EXPECT_EQ(fender->isChecked(), before);
    fender->setChecked(!before);
    EXPECT_EQ(window().settings().flag(SettingId::MeasureFender), !before);

    auto* height = child<QSpinBox>("sb_LeftScannerHeight");
    EXPECT_EQ(height->value(), window().settings().number(SettingId::HeightLeft));
    height->setValue(height->value() + 10);
    EXPECT_EQ(window().settings().number(SettingId::HeightLeft), height->value());
}

// A setting that acts only after a restart is named in the page's hint line while its stored
// value differs from the one this run started with.
TEST_F(SettingsBindingTest, nextStartSetting_isNamedInTheHintUntilSetBack) {
    loginAsAdministrator();
    auto* hint = child<QLabel>("lb_RestartHint");
    auto* imagePath = child<QLineEdit>("le_ImagePath");
    const QString original = imagePath->text();
    EXPECT_TRUE(hint->text().isEmpty());
    imagePath->setText(QStringLiteral("/srv/pictures"));
    EXPECT_TRUE(hint->text().contains(QString::fromUtf8("图片缓存路径"))) << hint->text().toStdString();
    // A setting that acts at once never waits for a restart.
    child<QCheckBox>("cb_MeasureWeight")->toggle();
    EXPECT_FALSE(hint->text().contains(QString::fromUtf8("启用整备质量测量")));
    imagePath->setText(original);
    EXPECT_TRUE(hint->text().isEmpty()) << hint->text().toStdString();
}

} // namespace
