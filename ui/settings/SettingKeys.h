#pragma once

#include "settings/Setting.h"
#include "settings/Stores.h"

#include <QString>
#include <QVariant>

#include <span>

// The window's settings as data: the declaration of each key it reads (settings/Setting.h: store,
// path, type, default, when a change counts) with the control of the settings or calibration
// page that edits it, its caption and, for a spin box, its range. The window wires its controls
// from this table; the declarations say everything else, so a key is described once.
namespace ui::settings {

using ::settings::Effect;
using ::settings::kStationIniFile;
using ::settings::SettingId;
using ::settings::Store;
using ::settings::ValueType;

// How the window edits the key. Text fields store what is typed; check boxes store their state;
// spin boxes store their value as decimal text; row fields are written only by the apply button.
enum class Control {
    None,
    TextField,
    CheckBox,
    RadioPair,
    SpinBox,
    RowField,
};

// Who writes the key: only MainWindow keys are written through SettingsStore.
enum class Owner {
    MainWindow,
    StartUp, // daily counter and program directory (app/StartupCore)
    Login,   // login dialog (ui/login)
    Station, // a key of the station's the window does not show (keyInfo of a key outside keyTable)
};

// A key's declaration as the window sees it, with its control.
struct KeyInfo {
    SettingId id;
    Store store;
    const char* path; // "V1.0/Name", "Section/Name", or the SETTING column name
    ValueType type;
    const char* defaultValue; // as the pages show it; nullptr = no default (reads empty/invalid)
    Control control;
    const char* controlName; // object name in the form, "" when none
    const char* label;       // the control's caption, UTF-8
    const char* companion;   // second control: the other radio button or the "..." button
    Effect effect;
    Owner owner;
    bool secret; // password or key: never logged, shown masked
    int minimum; // spin box range; both 0 when the key has none
    int maximum;
};

// The keys the window reads, in the order it reads them at construction.
std::span<const KeyInfo> keyTable();
// Any declared key; one the window does not read has no control and the owner Station.
const KeyInfo& keyInfo(SettingId id);
// The entry whose path is path (case-sensitive, as the stores are), or nullptr.
const KeyInfo* findKey(const QString& path);
// The entry whose control or companion has this object name, or nullptr.
const KeyInfo* findKeyByControl(const QString& objectName);

// The typed default of a key: invalid for a key without default.
QVariant defaultValue(const KeyInfo& key);

// The text that may appear in a log line for a stored value.
QString loggable(const KeyInfo& key, const QVariant& value);

} // namespace ui::settings
