/*
 * Connects three tool buttons to file and folder dialogs that write the chosen path into a line
 * edit. Each click passes the field's current text to the dialog as its starting place, so
 * browsing resumes from the path already entered.
 */
#include "ui/mainwindow/SettingsFileButtons.h"

#include "ui_NoFramMain.h"

#include "ui/settings/SettingsTexts.h"

#include <QFileDialog>

namespace ui::mainwindow {

namespace {

void chooseDirectoryFor(QWidget& parent, QLineEdit* field) {
    const QString dir = QFileDialog::getExistingDirectory(
        &parent, QString::fromUtf8(ui::settings::texts::kImagePathDialogTitle), field->text());
    // A cancelled dialog returns an empty string; skipping it keeps the path that was there.
    if (!dir.isEmpty())
        field->setText(dir);
}

void chooseFileFor(QWidget& parent, QLineEdit* field) {
    const QString file = QFileDialog::getOpenFileName(&parent, QString::fromUtf8(ui::settings::texts::kWeightFileDialogTitle),
                                                      field->text(),
                                                      QString::fromUtf8(ui::settings::texts::kWeightFileDialogFilter));
    if (!file.isEmpty())
        field->setText(file);
}

} // namespace

void connectSettingsFileButtons(QWidget& dialogParent, Ui::NoFramMain& form) {
    QWidget* parent = &dialogParent;
    // The parent is also the connection's context object, so the lambda cannot run once that
    // widget is destroyed. The field pointer is copied, so the form object itself is not needed at
    // click time.
    QObject::connect(form.tb_GetImagePath, &QToolButton::clicked, parent,
                     [parent, field = form.le_ImagePath] { chooseDirectoryFor(*parent, field); });
    QObject::connect(form.tb_GetArchivePath, &QToolButton::clicked, parent,
                     [parent, field = form.le_ArchivePath] { chooseDirectoryFor(*parent, field); });
    QObject::connect(form.tb_GetDataFile, &QToolButton::clicked, parent,
                     [parent, field = form.edit_WeigthDataFile] { chooseFileFor(*parent, field); });
}

} // namespace ui::mainwindow
