#include "ui/mainwindow/StationIdentityTab.h"

#include "ui/mainwindow/MainWindowLog.h"
#include "ui/settings/SettingsStore.h"
#include "ui/settings/SettingsTexts.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QWidget>

namespace ui::mainwindow {

namespace texts = ui::settings::texts;
using ui::settings::IdentitySave;
using ui::settings::SettingId;

StationIdentityTab::StationIdentityTab(QWidget& window, ui::settings::SettingsStore& store,
                                       Hooks hooks, QObject* parent)
    : QObject(parent), store_(store), hooks_(std::move(hooks)),
      department_(window.findChild<QLineEdit*>(QStringLiteral("edit_department"))),
      lineCode_(window.findChild<QLineEdit*>(QStringLiteral("edit_linecode"))) {
    if (department_ == nullptr || lineCode_ == nullptr) {
        qCWarning(lcMainWindow) << "settings page lacks the station identity fields";
        return;
    }
    department_->setPlaceholderText(QString::fromUtf8(texts::kDepartmentPlaceholder));
    lineCode_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QString::fromLatin1(texts::kLineCodePattern)), lineCode_));
    if (auto* note = window.findChild<QLabel*>(QStringLiteral("lb_PageNote")))
        note->setText(QString::fromUtf8(texts::kPageNote));
}

void StationIdentityTab::save() {
    if (department_ == nullptr || lineCode_ == nullptr)
        return;
    // The validator lets a half-typed code (one letter, or none) stand in the field; such a
    // code would prefix every serial number of the next start. A code that is still the stored
    // one (a new database's "01") may stay, so that the department alone can be changed.
    const QString code = lineCode_->text();
    if (!lineCode_->hasAcceptableInput() && code != store_.text(SettingId::LineCode)) {
        hooks_.inform(QString::fromUtf8(texts::kSavedTitle),
                      QString::fromUtf8(kLineCodeRefusedText));
        return;
    }
    const IdentitySave result =
        store_.saveStationIdentity({department_->text(), code}, hooks_.now());
    switch (result) {
    case IdentitySave::Saved:
        hooks_.inform(QString::fromUtf8(texts::kSavedTitle), QString::fromUtf8(texts::kSavedText));
        return;
    case IdentitySave::RowMissing:
        // Nothing was stored, so the operator is not told it was.
        qCWarning(lcMainWindow) << "station identity not saved: the SETTING row '2014' is missing";
        return;
    case IdentitySave::Failed:
        return; // the store logged the database error
    }
}

} // namespace ui::mainwindow
