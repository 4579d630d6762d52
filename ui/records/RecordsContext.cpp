#include "ui/records/RecordsContext.h"

#include "records/ReportTemplate.h"

#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

namespace ui::records {

RecordsContext withDefaults(RecordsContext c, QWidget* parent) {
    // The default dialogs may be asked for after the parent is gone; the pointer then reads null
    // and the box opens without a parent.
    const QPointer<QWidget> owner(parent);
    const auto no = [] { return false; };
    const auto empty = [] { return QString(); };
    if (!c.remoteControlMode)
        c.remoteControlMode = no;
    if (!c.setStatusCode)
        c.setStatusCode = [](int) {};
    if (!c.userName)
        c.userName = empty;
    if (!c.passageBaseName)
        c.passageBaseName = empty;
    if (!c.pictureBaseName)
        c.pictureBaseName = empty;
    if (!c.replayPassage)
        c.replayPassage = [](const QString&) {};
    if (!c.toggleQueryPage)
        c.toggleQueryPage = [] {};
    // Pointers let the loop fill the members of c itself; looping over the hooks by value would
    // fill copies.
    for (auto* flag :
         {&c.weighingEnabled, &c.axleDistancesEnabled, &c.fenderEnabled, &c.cargoBoxEnabled}) {
        if (!*flag)
            *flag = no;
    }
    if (!c.imageDir)
        c.imageDir = [] { return QStringLiteral("VMTemp"); };
    if (!c.archiveDir)
        c.archiveDir = [] { return QStringLiteral("DataImages"); };
    if (!c.templatePath)
        c.templatePath = [] { return ::records::defaultTemplatePath(); };
    if (!c.saveUnderWay)
        c.saveUnderWay = [](bool) {};
    if (!c.status)
        c.status = [](const QString&) {};
    if (!c.stationLineCode)
        c.stationLineCode = [] { return std::optional<QString>(); };
    if (!c.warn)
        c.warn = [owner](const QString& title, const QString& text) {
            QMessageBox::warning(owner, title, text);
        };
    if (!c.inform)
        c.inform = [owner](const QString& title, const QString& text) {
            QMessageBox::information(owner, title, text);
        };
    // Only Yes counts as consent; closing the box gives false like No.
    if (!c.ask)
        c.ask = [owner](const QString& title, const QString& text) {
            return QMessageBox::question(owner, title, text, QMessageBox::Yes | QMessageBox::No) ==
                   QMessageBox::Yes;
        };
    if (!c.now)
        c.now = [] { return QDateTime::currentDateTime(); };
    // The dialog writes the operator's choices into the caller's printer, so the caller must print
    // with that same object.
    if (!c.confirmPrint)
        c.confirmPrint = [owner](QPrinter& printer) {
            QPrintDialog dialog(&printer, owner);
            dialog.setWindowTitle(QStringLiteral("打印测量结果"));
            return dialog.exec() == QDialog::Accepted;
        };
    return c;
}

} // namespace ui::records
