#pragma once

#include "engine/StationConfig.h"

#include <QString>
#include <QVariant>

#include <span>

// The station's configuration keys as data: where each lives, its type and default, the control
// of the settings or calibration page that edits it and when a change takes effect. The window
// wires its controls from this table, so a key is described once.
namespace ui::settings {

using engine::kStationIniFile;

enum class SettingId {
    // per-user store, group V1.0
    CurrentDate,
    SerialNumber,
    CurrentPath,
    Netmode,
    ConnectNetmode,
    MeasureMethod,
    FrontCameraIP,
    RearCameraIP,
    CameraUser,
    CameraPassword,
    CameraUrl,
    AxisDistancePort,
    AxisDistanceBaud,
    CheckAxisDistance,
    AxisMeasurePinPos,
    OffsetWheelPin,
    MeasureFender,
    MeasureCargobox,
    WeightComPort,
    WeightBaud,
    MeasureWeight,
    CheckWeight,
    MeasureWeightFile,
    ImagePath,
    ArchivePath,
    BackgroundTimeout,
    NetworkTimeout,
    QuietUploads,
    Endpoint,
    SoapAction,
    SoapActionW,
    Jyjgbh,
    WebJkid,
    WebKey,
    Gwjysbbh,
    Jkxlh,
    ServiceNamespace,
    ServerIP,
    ServerPort,
    LocalIP,
    LocalPort,
    // ini file, section LED
    LedType,
    LedShowBoard,
    LedSdkLibrary,
    LedPort,
    LedBaudrate,
    LimitVelocity,
    // ini file, section TCP
    ScannerIPLeft,
    ScannerIPRight,
    ScannerIPFront,
    ScannerPort,
    // ini file, section CML
    PinDistanceComPort,
    // ini file, section Calibration: the calibration page's eighteen values
    HeightLeft,
    OffsetLeft,
    LeftStart,
    LeftEnd,
    LeftRotate,
    HeightRight,
    OffsetRight,
    RightStart,
    RightEnd,
    RightRotate,
    HeightFront,
    FrontStart,
    FrontEnd,
    FrontRotate,
    FrontX,
    FrontY,
    Front2Start,
    FrontFilterNum,
    // ini file, section Calibration: read by the workflow at every use, no control
    MeasureType,
    NotShowResult,
    AxisDistanceCorrection,
    // SETTING row '2014'
    Department,
    LineCode,
};

enum class Store {
    UserStore,  // QSettings native format, organisation "Wexmoor", application "Profilon"
    IniFile,    // RAZ4odevIzaruv.ini in the working directory, QSettings ini format
    SettingRow, // database table SETTING, row '2014'
};

enum class ValueType {
    Text,
    Int,      // whole number; text that is not one reads as 0
    Real,     // decimal number kept as text ("1389"), used as float
    Bool,     // stored as a boolean
    BoolText, // boolean stored as the text "1" or "0"
    Date,
};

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

enum class Effect {
    NextStart, // read once at start; a change waits for the next start of the program
    AtOnce,    // the change is applied at once (SettingsStore::applied)
    EachUse,   // read anew whenever it is used, so a change counts from the next use
};

// Who writes the key: only MainWindow keys are written through SettingsStore.
enum class Owner {
    MainWindow,
    StartUp, // daily counter and program directory (app/StartupCore)
    Login,   // login dialog (ui/login)
};

struct KeyInfo {
    SettingId id;
    Store store;
    const char* path; // "V1.0/Name", "Section/Name", or the SETTING column name
    ValueType type;
    const char* defaultValue; // as text; nullptr = no default (absent value stays empty/invalid)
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

std::span<const KeyInfo> keyTable();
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
