/*
 * Compares texts on the main window with where they are defined: setting captions with the key
 * table, the reset button with a literal, and the weight file dialog with the settings texts. Each
 * test logs in first, as administrator where settings are involved, and then reads the live
 * widgets.
 */
#include "WindowFixture.h"

#include "ui/settings/SettingKeys.h"
#include "ui/settings/SettingsTexts.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

namespace {

class FormTextsTest : public fixture::WindowTest {};

// Every setting's caption reads on its page exactly as the station's texts have it.
TEST_F(FormTextsTest, everySettingCaption_isShownOnItsPage) {
    loginAsAdministrator();
    QStringList shown;
    for (QWidget* page :
         {child<QWidget>("widget_SystemSetting"), child<QWidget>("widget_Calibration")}) {
        for (const QLabel* l : page->findChildren<QLabel*>())
            shown << l->text();
        for (const QAbstractButton* b : page->findChildren<QAbstractButton*>())
            shown << b->text();
    }
    for (const auto& k : ui::settings::keyTable()) {
        // Keys of another owner, or with an empty control name or caption, are skipped. The rest
        // must equal one collected text in full, since the list compares whole strings.
        if (k.owner != ui::settings::Owner::MainWindow || *k.controlName == '\0' ||
            *k.label == '\0')
            continue;
        EXPECT_TRUE(shown.contains(QString::fromUtf8(k.label))) << k.path << " " << k.label;
    }
}

TEST_F(FormTextsTest, queryPageResetButton_readsItsText) {
    loginAsUser();
    EXPECT_EQ(child<QAbstractButton>("pb_Reset")->text(), QStringLiteral("重置条件"));
}

// "..." beside the curb-weight data file opens a file dialog with its title and filter.
TEST_F(FormTextsTest, weightFileButton_opensTheTitledFilteredDialog) {
    loginAsAdministrator();
    window().show();
    QString title;
    QStringList filters;
    QTimer answer;
    // Runs from the event loop while the click below is still being handled, so the timer has to
    // start before it. Ticks without a dialog do nothing; the first that finds one reads it and
    // rejects it, which lets the click return.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = window().findChild<QFileDialog*>();
        if (dialog == nullptr)
            return;
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        dialog->reject();
    });
    answer.start(10);
    const QString before = child<QLineEdit>("edit_WeigthDataFile")->text();
    child<QToolButton>("tb_GetDataFile")->click();
    answer.stop();
    EXPECT_EQ(title, QString::fromUtf8(ui::settings::texts::kWeightFileDialogTitle));
    EXPECT_EQ(filters,
              QStringList{QString::fromUtf8(ui::settings::texts::kWeightFileDialogFilter)});
    // Cancelled: the field keeps its file.
    EXPECT_EQ(child<QLineEdit>("edit_WeigthDataFile")->text(), before);
}

} // namespace
