#pragma once

// Every setting of the station, declared once: where it is kept, its path there, its type, its
// default and when a change counts. The readers of this module (IniSettings, StoredValues) take
// a key by its id and give its default when it is absent, so no other part of the station spells
// a key or repeats a default.

#include <QString>
#include <QVariant>

#include <array>
#include <cstddef>
#include <span>

namespace settings {

enum class SettingId {
    // Per-user store (application "Profilon"), group V1.0: start-up and login.
    CurrentDate,
    SerialNumber,
    CurrentPath,
    Netmode,
    RemoteLoginUser,
    RemoteLoginPassword,
    SeedPasswordAdmin,
    SeedPasswordUser,
    OwnLineCode,
    // Per-user store, group V1.0: the settings page and the station.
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
    // Per-user store, groups Database and Archive: where the records live and how long the
    // passages are kept.
    DatabaseDriver,
    DatabaseHost,
    DatabasePort,
    DatabaseName,
    DatabaseUser,
    DatabasePasswordFile,
    ArchiveKeepDays,
    // The updater's own store (application "AutoUpdater").
    UpdaterExePath,
    // Ini file, section LED.
    LedType,
    LedShowBoard,
    LedSdkLibrary,
    LedPort,
    LedBaudrate,
    LimitVelocity,
    // Ini file, section TCP.
    ScannerIPLeft,
    ScannerIPRight,
    ScannerIPFront,
    ScannerPort,
    FrontScannerPort,
    // Ini file, sections Connection and Serial: how the scanners are reached.
    ConnectionType,
    SideProtocol,
    SerialPortLeft,
    SerialPortRight,
    SerialPortFront,
    SerialBaudrate,
    // Ini file, section LidarType.
    FrontScannerModel,
    SickPassword,
    // Ini file, sections CML (light curtain) and ODS (pin-position distance sensor).
    PinDistanceComPort,
    CurtainRayBytes,
    PinSensorPort,
    PinSensorBaudrate,
    // Ini file, section SerialDevices: the device of a numbered serial port (one key per number).
    SerialDevice,
    // Ini file, section Calibration: the calibration page's eighteen values.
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
    // Ini file, section Calibration: the engine's own choices, no control.
    MeasureStart,
    RobustOutline,
    LengthEdgeFit,
    // Ini file, section Calibration: read by the workflow at every use, no control.
    MeasureType,
    NotShowResult,
    AxisDistanceCorrection,
    // SETTING row '2014' of the station's database.
    Department,
    LineCode,
};

// Where a setting is kept.
enum class Store {
    UserStore,    // the station's per-user store (QSettings native format; settings/Stores.h)
    UpdaterStore, // the outside updater's per-user store, read only
    IniFile,      // RAZ4odevIzaruv.ini in the working directory
    SettingRow,   // database table SETTING, row '2014'; the path is the column
};

enum class ValueType {
    Text,
    Int,      // whole number; text that is not one reads as 0
    Real,     // decimal number kept as text ("1389")
    Bool,     // stored as a boolean
    BoolText, // boolean stored as the text "1" or "0"
    Date,
};

enum class Effect {
    NextStart, // read once at start; a change waits for the next start of the program
    AtOnce,    // the settings page applies a change at once
    EachUse,   // read anew whenever it is used, so a change counts from the next use
};

// A few keys are read by two parts of the station with a default each, on purpose.
enum class Reader {
    Station, // the engine, the devices, the start-up and the workflow: what the lane runs with
    Page,    // the settings and calibration pages show it for a key the file does not have yet
    Rsl430,  // an RSL 430 front scanner reads Calibration/FrontEnd as the end of its range
};

struct Setting {
    SettingId id;
    Store store;
    const char* path; // "V1.0/Name" or "Section/Name"; SerialDevice's holds %1 for the number
    ValueType type;
    const char* defaultValue; // as text, for Reader::Station; nullptr: none (reads empty/invalid)
    Effect effect;
    bool secret;               // a password or key: never logged, shown masked
    const char* pageDefault;   // the pages' default where it differs, else nullptr
    const char* rsl430Default; // Calibration/FrontEnd as an RSL 430 reads it, else nullptr

    // The default text for the reader (nullptr when the key has none).
    constexpr const char* defaultFor(Reader reader) const {
        if (reader == Reader::Page && pageDefault)
            return pageDefault;
        if (reader == Reader::Rsl430 && rsl430Default)
            return rsl430Default;
        return defaultValue;
    }
};

std::span<const Setting> all();
constexpr const Setting& declaration(SettingId id);
// The declaration whose path is path in that store (case-sensitive), or nullptr.
const Setting* find(Store store, const QString& path);

// The key's path as the stores take it.
QString key(SettingId id);
// Section and name of an ini key.
QString section(SettingId id);
QString name(SettingId id);

// The typed default for the reader: invalid for a key without default (a text key gives "").
QVariant defaultValue(SettingId id, Reader reader = Reader::Station);
QString defaultText(SettingId id, Reader reader = Reader::Station);
int defaultNumber(SettingId id, Reader reader = Reader::Station);
double defaultReal(SettingId id, Reader reader = Reader::Station);
bool defaultFlag(SettingId id, Reader reader = Reader::Station);

// The text that may appear in a log line for a value of the key.
QString loggable(SettingId id, const QVariant& value);

// The declarations, indexed by SettingId.
namespace detail {

using Id = SettingId;
using T = ValueType;
using E = Effect;

struct Options {
    Effect effect = Effect::NextStart;
    bool secret = false;
    const char* pageDefault = nullptr;
    const char* rsl430Default = nullptr;
};

constexpr Setting declare(Id id, Store store, const char* path, T type, const char* def,
                          Options o = {}) {
    return Setting{id, store, path, type, def, o.effect, o.secret, o.pageDefault, o.rsl430Default};
}

constexpr Setting user(Id id, const char* path, T type, const char* def, Options o = {}) {
    return declare(id, Store::UserStore, path, type, def, o);
}

constexpr Setting ini(Id id, const char* path, T type, const char* def, Options o = {}) {
    return declare(id, Store::IniFile, path, type, def, o);
}

// A calibration value: the engine's default, and the calibration page's, which describes a
// freshly mounted lane; the page applies a change to the engine at once.
constexpr Setting cali(Id id, const char* path, const char* engineDefault,
                       const char* pageDefault) {
    return ini(id, path, T::Int, engineDefault, {.effect = E::AtOnce, .pageDefault = pageDefault});
}

constexpr Options atOnce{.effect = E::AtOnce};
constexpr Options eachUse{.effect = E::EachUse};
constexpr Options secret{.secret = true};

inline constexpr std::array kSettings{
    user(Id::CurrentDate, "V1.0/CurrentDate", T::Date, nullptr),
    user(Id::SerialNumber, "V1.0/SerialNumber", T::Int, "1"),
    user(Id::CurrentPath, "V1.0/CurrentPath", T::Text, nullptr),
    // "1": the login dialog's "本地控制模式" checked, local control.
    user(Id::Netmode, "V1.0/Netmode", T::BoolText, "1"),
    // The account an unattended station logs in with for remote control mode; the file that
    // holds its password must be readable by its owner only.
    user(Id::RemoteLoginUser, "V1.0/RemoteLoginUser", T::Text, nullptr),
    user(Id::RemoteLoginPassword, "V1.0/RemoteLoginPassword", T::Text, nullptr, secret),
    // The passwords a new database gives its seed accounts (1001, and 1004/1005); the file
    // keeps only their digests. An operator sets these before the first start; the defaults
    // apply only when they are absent, and start-up says so in the log.
    user(Id::SeedPasswordAdmin, "V1.0/SeedPasswordAdmin", T::Text, "admin", secret),
    user(Id::SeedPasswordUser, "V1.0/SeedPasswordUser", T::Text, "test", secret),
    // The station's own line code (the serial numbers' prefix and MEASURE.linecode) when its
    // records are on a site's server: there the SETTING row is every lane's. Absent at the first
    // start on a server, it is taken once from the row. A station on its own SQLite file never
    // writes it and keeps the line code in the row.
    user(Id::OwnLineCode, "V1.0/LineCode", T::Text, nullptr),

    user(Id::ConnectNetmode, "V1.0/ConnectNetmode", T::BoolText, "1", atOnce),
    // 1 relative, 2 absolute (settings/Choices.h).
    user(Id::MeasureMethod, "V1.0/MeasureMethod", T::Int, "1", atOnce),
    user(Id::FrontCameraIP, "V1.0/FrontCameraIP", T::Text, "192.168.1.31"),
    user(Id::RearCameraIP, "V1.0/RearCameraIP", T::Text, "192.168.1.32"),
    // The login name the cameras ship with.
    user(Id::CameraUser, "V1.0/CameraUser", T::Text, "admin"),
    // The cameras' built-in password, kept as the key's default: an installation changes it on
    // the settings page.
    user(Id::CameraPassword, "V1.0/CameraPassword", T::Text, "plover", secret),
    // Where a camera's still picture is fetched; %1 is the camera's address.
    user(Id::CameraUrl, "V1.0/CameraUrl", T::Text, "http://%1/snapshot.jpg"),
    user(Id::AxisDistancePort, "V1.0/AxisDistancePort", T::Int, "3"),
    user(Id::AxisDistanceBaud, "V1.0/AxisDistanceBaud", T::Int, "9600"),
    // The key's spelling is the one existing stores hold.
    user(Id::CheckAxisDistance, "V1.0/CheckAxisDisatnce", T::Bool, "false", atOnce),
    user(Id::AxisMeasurePinPos, "V1.0/AxisMeasurePinPos", T::Bool, "false", atOnce),
    // mm added to the measured pin position before the distance to the first trailer axle.
    user(Id::OffsetWheelPin, "V1.0/OffsetWheelPin", T::Int, "50", atOnce),
    user(Id::MeasureFender, "V1.0/MeasureFender", T::Bool, "false", atOnce),
    user(Id::MeasureCargobox, "V1.0/MeasureCargobox", T::Bool, "false", atOnce),
    user(Id::WeightComPort, "V1.0/WeightComPort", T::Int, "5"),
    user(Id::WeightBaud, "V1.0/WeightBaud", T::Int, "4800"),
    user(Id::MeasureWeight, "V1.0/MeasureWeight", T::Bool, "false", atOnce),
    user(Id::CheckWeight, "V1.0/CheckWeight", T::Bool, "false", atOnce),
    user(Id::MeasureWeightFile, "V1.0/MeasureWeightFile", T::Text, "../GetWeight/Weight.txt"),
    // Model and camera pictures, relative to the working directory unless absolute.
    user(Id::ImagePath, "V1.0/ImagePath", T::Text, "VMTemp"),
    // Where saved records keep their pictures, relative to the working directory unless
    // absolute.
    user(Id::ArchivePath, "V1.0/ArchivePath", T::Text, "DataImages"),
    // Seconds the empty-lane background may take before it is given up (a beam that never
    // echoes would keep it from ever completing). An integrator's setting.
    user(Id::BackgroundTimeout, "V1.0/BackgroundTimeout", T::Int, "30", eachUse),
    // Seconds each exchange with the inspection service may take to connect, to send and to
    // receive; an unreachable or silent service then ends the exchange with its text.
    user(Id::NetworkTimeout, "V1.0/NetworkTimeout", T::Int, "5"),
    // 1: a save's successful uploads are told on the status line only; every failure keeps its
    // box. 0: a box for each.
    user(Id::QuietUploads, "V1.0/QuietUploads", T::Int, "0", eachUse),
    // The inspection service: a stand-in on this machine until an installation names the
    // site's.
    user(Id::Endpoint, "V1.0/Endpoint", T::Text,
         "http://127.0.0.1:8080/jcjklw/services/jcjkService?wsdl"),
    user(Id::SoapAction, "V1.0/Soap_action", T::Text,
         "http://127.0.0.1:8080/jcjklw/services/jcjkService/queryObjectXml"),
    user(Id::SoapActionW, "V1.0/Soap_action_w", T::Text,
         "http://127.0.0.1:8080/jcjklw/services/jcjkService/writeObjectXml"),
    user(Id::Jyjgbh, "V1.0/Jyjgbh", T::Text, "9900000375"),
    user(Id::WebJkid, "V1.0/WebJkid", T::Text, "63L00"),
    user(Id::WebKey, "V1.0/WebKey", T::Text, "873", secret),
    user(Id::Gwjysbbh, "V1.0/Gwjysbbh", T::Text, "99000007300215"),
    // The interface serial number authorises the station at the service.
    user(Id::Jkxlh, "V1.0/Jkxlh", T::Text, "KD93F1A0C7E25B84D6A9C3E0F7B2D5A81C", secret),
    // The XML namespace of the service's operations, for a platform that uses another than the
    // service description's.
    user(Id::ServiceNamespace, "V1.0/ServiceNamespace", T::Text,
         "http://jcjk.service.supervision/"),
    // The controlling host (commands count only from its address) and the station's own UDP
    // end, which is also the station address sent to the inspection network.
    user(Id::ServerIP, "V1.0/ServerIP", T::Text, "127.0.0.1"),
    user(Id::ServerPort, "V1.0/ServerPort", T::Int, "7788"),
    user(Id::LocalIP, "V1.0/LocalIP", T::Text, "127.0.0.1"),
    user(Id::LocalPort, "V1.0/LocalPort", T::Int, "9966"),

    // Without a driver (or with "QSQLITE") the station keeps its own SQLite file; "QPSQL" names a
    // site's PostgreSQL server. A host that is a directory is the server's Unix socket. The
    // server's password is never a setting: it lies in a file only its owner may read; without
    // one the login is by peer or trust.
    user(Id::DatabaseDriver, "Database/Driver", T::Text, nullptr),
    user(Id::DatabaseHost, "Database/Host", T::Text, nullptr),
    user(Id::DatabasePort, "Database/Port", T::Int, "5432"),
    user(Id::DatabaseName, "Database/Name", T::Text, nullptr),
    user(Id::DatabaseUser, "Database/User", T::Text, nullptr),
    user(Id::DatabasePasswordFile, "Database/PasswordFile", T::Text, nullptr),
    // Days of passages kept as files before they go into their month's archive; 0 (and anything
    // not a positive number) keeps them all.
    user(Id::ArchiveKeepDays, "Archive/KeepDays", T::Int, "0"),

    // Written by the updater: the directory that holds its executable.
    declare(Id::UpdaterExePath, Store::UpdaterStore, "V1.0/UpdaterExePath", T::Text, nullptr),

    // 1 the board maker's SDK, 2 a serial board, anything else none.
    ini(Id::LedType, "LED/LEDType", T::Int, "1"),
    // The SDK board's state in a window of the station's own, as the driver would see it.
    ini(Id::LedShowBoard, "LED/ShowBoard", T::Int, "0"),
    // The path of the board maker's library for board type 1 (loaded at run time).
    ini(Id::LedSdkLibrary, "LED/SdkLibrary", T::Text, ""),
    ini(Id::LedPort, "LED/LEDPort", T::Int, "1"),
    ini(Id::LedBaudrate, "LED/LEDBaudrate", T::Int, "57600"),
    // mm/s (5 km/h); the page hands a change to the engine at once.
    ini(Id::LimitVelocity, "LED/LimitVelocity", T::Real, "1389", atOnce),

    ini(Id::ScannerIPLeft, "TCP/IPLeft", T::Text, "192.168.60.3"),
    ini(Id::ScannerIPRight, "TCP/IPRight", T::Text, "192.168.60.4"),
    ini(Id::ScannerIPFront, "TCP/IPFront", T::Text, "192.168.60.5"),
    // The side scanners' port (and a ROD4 front scanner's); the page shows it as text.
    ini(Id::ScannerPort, "TCP/Port", T::Text, "9008"),
    // The front scanner's port when it is a SICK LMS (CoLa A) or an RSL 430.
    ini(Id::FrontScannerPort, "TCP/FrontPort", T::Int, "2111"),

    // "SERIAL": the ROD4 scanners are on serial lines instead of TCP.
    ini(Id::ConnectionType, "Connection/Type", T::Text, "TCP"),
    // The side scanners' telegrams: "ASCII_POLAR", "ASCII_CARTESIAN" or "BINARY".
    ini(Id::SideProtocol, "Connection/Protocol", T::Text, "BINARY"),
    // "COMn" or a device path.
    ini(Id::SerialPortLeft, "Serial/ComPortLeft", T::Text, "COM1"),
    ini(Id::SerialPortRight, "Serial/ComPortRight", T::Text, "COM1"),
    ini(Id::SerialPortFront, "Serial/ComPortFront", T::Text, "COM15"),
    ini(Id::SerialBaudrate, "Serial/Baudrate", T::Int, "57600"),

    // The front scanner's model (engine::FrontModel): 0 ROD4, 2 SICK LMS, 3 RSL 430.
    ini(Id::FrontScannerModel, "LidarType/Front", T::Int, "0"),
    // The access password a SICK front scanner is logged in with, eight hex digits as the
    // scanner expects them.
    ini(Id::SickPassword, "LidarType/SickPassword", T::Text, "9C1B03DE", secret),

    // The light curtain's port: its reader's default is 7; the settings page shows 8 for a key
    // the file does not have, and only shows and stores it.
    ini(Id::PinDistanceComPort, "CML/ComPort", T::Int, "7", {.pageDefault = "8"}),
    // Bytes of beam data per light-curtain frame.
    ini(Id::CurtainRayBytes, "CML/NumberOfRay", T::Int, "12"),
    ini(Id::PinSensorPort, "ODS/ComPort", T::Int, "2"),
    ini(Id::PinSensorBaudrate, "ODS/Baudrate", T::Int, "115200"),

    // "COM7=/dev/ttyUSB0": the device of serial port 7, e.g. a USB adapter or a pseudo-terminal
    // of the lane simulator. A number the section does not name is the n-th on-board port,
    // /dev/ttyS(n-1) (serialDevicePath()).
    ini(Id::SerialDevice, "SerialDevices/COM%1", T::Text, nullptr),

    cali(Id::HeightLeft, "Calibration/HeightLeft", "3200", "3200"),
    cali(Id::OffsetLeft, "Calibration/OffsetLeft", "-1708", "-1700"),
    cali(Id::LeftStart, "Calibration/LeftStart", "265", "265"),
    cali(Id::LeftEnd, "Calibration/LeftEnd", "500", "500"),
    cali(Id::LeftRotate, "Calibration/LeftRotate", "0", "0"),
    cali(Id::HeightRight, "Calibration/HeightRight", "3200", "3200"),
    cali(Id::OffsetRight, "Calibration/OffsetRight", "1708", "1700"),
    cali(Id::RightStart, "Calibration/RightStart", "265", "265"),
    cali(Id::RightEnd, "Calibration/RightEnd", "500", "500"),
    cali(Id::RightRotate, "Calibration/RightRotate", "0", "0"),
    cali(Id::HeightFront, "Calibration/HeightFront", "3200", "4600"),
    cali(Id::FrontStart, "Calibration/FrontStart", "280", "320"),
    // An RSL 430 front scanner takes the key as one past its last point in 0.1 degree steps
    // from the vertical, read as a real number and truncated.
    ini(Id::FrontEnd, "Calibration/FrontEnd", T::Int, "500",
        {.effect = E::AtOnce, .pageDefault = "497", .rsl430Default = "885"}),
    cali(Id::FrontRotate, "Calibration/FrontRotate", "0", "0"),
    cali(Id::FrontX, "Calibration/FrontX", "5500", "6000"),
    cali(Id::FrontY, "Calibration/FrontY", "1900", "1700"),
    cali(Id::Front2Start, "Calibration/Front2Start", "30000", "5400"),
    cali(Id::FrontFilterNum, "Calibration/FrontFilterNum", "3", "3"),

    // 1: the side units' lenient object count and no mirror trimming.
    ini(Id::MeasureStart, "Calibration/MeasureStart", T::Int, "0"),
    // How the width and height are taken (engine::OutlineExtreme), 0 to 2; also the trailer
    // bodies' and, from 1, a box trailer body's start over the fitted travel.
    ini(Id::RobustOutline, "Calibration/RobustOutline", T::Int, "2"),
    // Where the length's ends are taken (engine::LengthEnds), 0 to 2.
    ini(Id::LengthEdgeFit, "Calibration/LengthEdgeFit", T::Int, "2"),

    // 1: the length is the light curtain's (settings/Choices.h).
    ini(Id::MeasureType, "Calibration/MeasureType", T::Int, "0", eachUse),
    // 1: the serial LED board shows no pass/fail verdict.
    ini(Id::NotShowResult, "Calibration/NotShowResult", T::Int, "1", eachUse),
    // mm added to the estimated distance from the trailer pin to the first trailer axle.
    ini(Id::AxisDistanceCorrection, "Calibration/AxisDistance", T::Int, "0", eachUse),

    // The department goes into every saved record, which reads the row anew; the line code is
    // the serial-number prefix, fixed at start.
    declare(Id::Department, Store::SettingRow, "dept", T::Text, nullptr, eachUse),
    declare(Id::LineCode, Store::SettingRow, "linecode", T::Text, nullptr),
};

// The table is indexed by id: this keeps the two in step at compile time.
constexpr bool tableInIdOrder() {
    for (std::size_t i = 0; i < kSettings.size(); ++i)
        if (static_cast<std::size_t>(kSettings[i].id) != i)
            return false;
    return kSettings.size() == static_cast<std::size_t>(Id::LineCode) + 1;
}
static_assert(tableInIdOrder(), "the table must declare every SettingId once, in enum order");

// Whole-number and decimal defaults at compile time, for the constants and member defaults
// that stand for a key's default. A default that is no number of its kind does not compile.
constexpr int parseInt(const char* text) {
    if (text == nullptr || *text == '\0')
        throw "a whole-number default is needed";
    bool negative = *text == '-';
    if (negative)
        ++text;
    int value = 0;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9')
            throw "a whole-number default is needed";
        value = value * 10 + (*text - '0');
    }
    return negative ? -value : value;
}

constexpr double parseReal(const char* text) {
    if (text == nullptr || *text == '\0')
        throw "a decimal default is needed";
    double value = 0;
    double scale = 0;
    for (; *text; ++text) {
        if (*text == '.' && scale == 0) {
            scale = 1;
            continue;
        }
        if (*text < '0' || *text > '9')
            throw "a decimal default is needed";
        value = value * 10 + (*text - '0');
        scale *= 10;
    }
    return scale > 0 ? value / scale : value;
}

} // namespace detail

constexpr const Setting& declaration(SettingId id) {
    return detail::kSettings[static_cast<std::size_t>(id)];
}

constexpr int declaredInt(SettingId id, Reader reader = Reader::Station) {
    return detail::parseInt(declaration(id).defaultFor(reader));
}

constexpr double declaredReal(SettingId id, Reader reader = Reader::Station) {
    return detail::parseReal(declaration(id).defaultFor(reader));
}

// The default text as it is declared ("" for a key without one).
constexpr const char* declaredText(SettingId id, Reader reader = Reader::Station) {
    const char* text = declaration(id).defaultFor(reader);
    return text ? text : "";
}

} // namespace settings
