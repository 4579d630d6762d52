/*
 * Ties the settings and calibration widgets to the settings store by walking the key table. A key
 * of the main window has its widget found by object name, filled from the store and then
 * connected, so that an operator's edit goes straight to a setter of the store. The restart hint
 * is filled last and worked out anew whenever the store signals a write or a saved station
 * identity.
 */
#include "ui/mainwindow/SettingsPageBinder.h"

#include "settings/Choices.h"
#include "ui/mainwindow/MainWindowLog.h"
#include "ui/settings/SettingKeys.h"
#include "ui/settings/SettingsStore.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>

namespace ui::mainwindow {

using ui::settings::Control;
using ui::settings::KeyInfo;
using ui::settings::Owner;
using ui::settings::SettingsStore;

namespace {

// An empty name gives nullptr without a log line, while a name that finds nothing is logged. A
// widget with the right name but a class other than T counts as not found.
template <typename T> T* control(QWidget& root, const char* name) {
    if (*name == '\0')
        return nullptr;
    T* w = root.findChild<T*>(QString::fromLatin1(name));
    if (w == nullptr)
        qCWarning(lcMainWindow) << "no control" << name << "for a setting";
    return w;
}

bool bindOne(QWidget& root, SettingsStore& store, const KeyInfo& k) {
    switch (k.control) {
    case Control::TextField:
    case Control::RowField: {
        auto* e = control<QLineEdit>(root, k.controlName);
        if (e == nullptr)
            return false;
        // A row field shows the store's start identity instead of the key's text; one other than
        // the department gets the line code.
        e->setText(k.control == Control::RowField ? (k.id == ui::settings::SettingId::Department
                                                         ? store.identityAtStart().department
                                                         : store.identityAtStart().lineCode)
                                                  : store.text(k.id));
        if (k.secret)
            e->setEchoMode(QLineEdit::Password);
        if (k.control == Control::TextField)
            QObject::connect(e, &QLineEdit::textChanged, &store,
                             [&store, id = k.id](const QString& t) { store.setText(id, t); });
        return true;
    }
    case Control::CheckBox: {
        auto* b = control<QCheckBox>(root, k.controlName);
        if (b == nullptr)
            return false;
        b->setChecked(store.flag(k.id));
        QObject::connect(b, &QCheckBox::toggled, &store,
                         [&store, id = k.id](bool on) { store.setChecked(id, on); });
        return true;
    }
    case Control::SpinBox: {
        auto* s = control<QSpinBox>(root, k.controlName);
        if (s == nullptr)
            return false;
        // Both limits at 0 mean that the form's own range stays. The range comes before the value
        // because setValue clamps: under Qt's default of 0 to 99, a stored 150 would show as 99
        // even for a key that allows 200.
        if (k.minimum != 0 || k.maximum != 0)
            s->setRange(k.minimum, k.maximum);
        s->setValue(store.number(k.id));
        QObject::connect(s, &QSpinBox::valueChanged, &store,
                         [&store, id = k.id](int v) { store.setSpinValue(id, v); });
        return true;
    }
    case Control::RadioPair: {
        auto* first = control<QRadioButton>(root, k.controlName);
        auto* second = control<QRadioButton>(root, k.companion);
        if (first == nullptr || second == nullptr)
            return false;
        // The first button is the relative method; anything else is the second.
        (store.number(k.id) == static_cast<int>(::settings::MeasureMethod::Relative) ? first : second)
            ->setChecked(true);
        // Switching from one button to the other toggles both, so this can run twice for one
        // click; it passes both states and leaves the choice to the store.
        auto changed = [&store, first, second] {
            store.setMeasureMethod(first->isChecked(), second->isChecked());
        };
        QObject::connect(first, &QRadioButton::toggled, &store, changed);
        QObject::connect(second, &QRadioButton::toggled, &store, changed);
        return true;
    }
    case Control::None:
        break;
    }
    return false;
}

} // namespace

// With two pending labels A and B the line reads 下次启动后生效：A、B.
QString restartHintText(const SettingsStore& store) {
    QStringList captions;
    for (ui::settings::SettingId id : store.keysPendingRestart())
        captions << QString::fromUtf8(ui::settings::keyInfo(id).label);
    if (captions.isEmpty())
        return QString();
    return QString::fromUtf8(kRestartHint) + captions.join(QStringLiteral("、"));
}

void showRestartHints(QWidget& root, SettingsStore& store) {
    auto* hint = root.findChild<QLabel*>(QStringLiteral("lb_RestartHint"));
    if (hint == nullptr)
        return;
    hint->setText(restartHintText(store));
    // The label is the context object, so the connection ends with it and the captured pointer is
    // not used afterwards.
    QObject::connect(&store, &SettingsStore::written, hint,
                     [hint, &store] { hint->setText(restartHintText(store)); });
    // A new line code prefixes serial numbers from the next start on.
    QObject::connect(&store, &SettingsStore::stationIdentitySaved, hint,
                     [hint, &store] { hint->setText(restartHintText(store)); });
}

int bindSettingControls(QWidget& root, SettingsStore& store) {
    int bound = 0;
    for (const KeyInfo& k : ui::settings::keyTable()) {
        // The login dialog's and the start-up's keys have no control on these pages.
        if (k.owner != Owner::MainWindow)
            continue;
        // A key whose widget is missing is left out of the count, and the loop goes on.
        if (bindOne(root, store, k))
            ++bound;
    }
    showRestartHints(root, store);
    return bound;
}

} // namespace ui::mainwindow
