#include "ui/settings/SettingKeys.h"

#include "ui/settings/ValueConversion.h"

#include <array>

namespace ui::settings {
namespace {

using C = Control;
using E = Effect;
using T = ValueType;
using Id = SettingId;

constexpr KeyInfo key(Id id, Store store, const char* path, T type, const char* def, C control,
                      const char* controlName, const char* label, E effect,
                      const char* companion = "", bool secret = false,
                      Owner owner = Owner::MainWindow) {
    return KeyInfo{id,    store,     path,   type,  def,    control, controlName,
                   label, companion, effect, owner, secret, 0,       0};
}

constexpr KeyInfo user(Id id, const char* path, T type, const char* def, C control,
                       const char* controlName, const char* label, E effect,
                       const char* companion = "", bool secret = false) {
    return key(id, Store::UserStore, path, type, def, control, controlName, label, effect,
               companion, secret);
}

constexpr KeyInfo ini(Id id, const char* path, T type, const char* def, const char* controlName,
                      const char* label, E effect) {
    return key(id, Store::IniFile, path, type, def, *controlName ? C::TextField : C::None,
               controlName, label, effect);
}

// A calibration page value: written on every spin-box step and copied into the engine at once.
constexpr KeyInfo cali(Id id, const char* path, const char* def, const char* controlName,
                       const char* label, int minimum, int maximum) {
    KeyInfo k =
        key(id, Store::IniFile, path, T::Int, def, C::SpinBox, controlName, label, E::AtOnce);
    k.minimum = minimum;
    k.maximum = maximum;
    return k;
}

// Defaults the design leaves open: a stand-in service on this machine, and the login name the
// cameras ship with. The camera password "plover" is the design's built-in value; it stays the
// default of its key, so an installation changes it on the settings page.

constexpr std::array kTable{
    key(Id::CurrentDate, Store::UserStore, "V1.0/CurrentDate", T::Date, nullptr, C::None, "", "",
        E::NextStart, "", false, Owner::StartUp),
    key(Id::SerialNumber, Store::UserStore, "V1.0/SerialNumber", T::Int, "1", C::None, "", "",
        E::NextStart, "", false, Owner::StartUp),
    key(Id::CurrentPath, Store::UserStore, "V1.0/CurrentPath", T::Text, nullptr, C::None, "", "",
        E::NextStart, "", false, Owner::StartUp),
    key(Id::Netmode, Store::UserStore, "V1.0/Netmode", T::BoolText, "1", C::CheckBox, "checkBox",
        "本地控制模式", E::NextStart, "", false, Owner::Login),
    user(Id::ConnectNetmode, "V1.0/ConnectNetmode", T::BoolText, "1", C::CheckBox, "cb_ConnectNet",
         "上级联网工作方式", E::AtOnce),
    user(Id::MeasureMethod, "V1.0/MeasureMethod", T::Int, "1", C::RadioPair, "rb_MeasureMethod1",
         "相对", E::AtOnce, "rb_MeasureMethod2"),
    user(Id::FrontCameraIP, "V1.0/FrontCameraIP", T::Text, "192.168.1.31", C::TextField,
         "edit_CameraIP1", "一号相机IP", E::NextStart),
    user(Id::RearCameraIP, "V1.0/RearCameraIP", T::Text, "192.168.1.32", C::TextField,
         "edit_CameraIP2", "二号相机IP", E::NextStart),
    user(Id::CameraUser, "V1.0/CameraUser", T::Text, "admin", C::TextField, "edit_CameraUser",
         "登录名", E::NextStart),
    user(Id::CameraPassword, "V1.0/CameraPassword", T::Text, "plover", C::TextField,
         "edit_CameraPassword", "口  令", E::NextStart, "", true),
    // Our own: where a camera's still picture is fetched; %1 is the camera's address.
    user(Id::CameraUrl, "V1.0/CameraUrl", T::Text, "http://%1/snapshot.jpg", C::None, "", "",
         E::NextStart),
    user(Id::AxisDistancePort, "V1.0/AxisDistancePort", T::Int, "3", C::TextField,
         "edit_AxisDistanceComPort", "轴距传感器串口", E::NextStart),
    user(Id::AxisDistanceBaud, "V1.0/AxisDistanceBaud", T::Int, "9600", C::TextField,
         "edit_AxisDistanceBaud", "波特率", E::NextStart),
    // The key's spelling is the one existing stores hold.
    user(Id::CheckAxisDistance, "V1.0/CheckAxisDisatnce", T::Bool, "false", C::CheckBox,
         "cb_MeasureAxisDistance", "启用轴距测量", E::AtOnce),
    user(Id::AxisMeasurePinPos, "V1.0/AxisMeasurePinPos", T::Bool, "false", C::CheckBox,
         "cb_MeasurePinPos", "计算挂车销轴距", E::AtOnce),
    user(Id::OffsetWheelPin, "V1.0/OffsetWheelPin", T::Int, "50", C::TextField, "edit_PinOffset",
         "标定量", E::AtOnce),
    user(Id::MeasureFender, "V1.0/MeasureFender", T::Bool, "false", C::CheckBox, "cb_MeasureFender",
         "计算货车栏板高度", E::AtOnce),
    user(Id::MeasureCargobox, "V1.0/MeasureCargobox", T::Bool, "false", C::CheckBox,
         "cb_MeasureCargobox", "计算货车车厢尺寸", E::AtOnce),
    user(Id::WeightComPort, "V1.0/WeightComPort", T::Int, "5", C::TextField, "edit_WeightComPort",
         "称重传感器串口", E::NextStart),
    user(Id::WeightBaud, "V1.0/WeightBaud", T::Int, "4800", C::TextField, "edit_WeightBaud",
         "波特率", E::NextStart),
    user(Id::MeasureWeight, "V1.0/MeasureWeight", T::Bool, "false", C::CheckBox, "cb_MeasureWeight",
         "启用整备质量测量", E::AtOnce),
    user(Id::CheckWeight, "V1.0/CheckWeight", T::Bool, "false", C::CheckBox, "cb_MeasureWeightAuto",
         "自动读取", E::AtOnce),
    user(Id::MeasureWeightFile, "V1.0/MeasureWeightFile", T::Text, "../GetWeight/Weight.txt",
         C::TextField, "edit_WeigthDataFile", "整备质量数据文件", E::NextStart, "tb_GetDataFile"),
    // Relative to the working directory on this platform instead of the design's "C:\VMTemp".
    user(Id::ImagePath, "V1.0/ImagePath", T::Text, "VMTemp", C::TextField, "le_ImagePath",
         "图片缓存路径", E::NextStart, "tb_GetImagePath"),
    // Where saved records keep their pictures (the design's "D:\DataImages"), relative to the
    // working directory unless absolute.
    user(Id::ArchivePath, "V1.0/ArchivePath", T::Text, "DataImages", C::TextField, "le_ArchivePath",
         "图片存档路径", E::NextStart, "tb_GetArchivePath"),
    // Seconds the empty-lane background may take before it is given up (a beam that never
    // echoes would keep it from ever completing). No control: an integrator's setting.
    key(Id::BackgroundTimeout, Store::UserStore, "V1.0/BackgroundTimeout", T::Int, "30", C::None, "", "",
        E::EachUse),
    // Seconds each exchange with the inspection service may take to connect, to send and to
    // receive; an unreachable or silent service then ends the exchange with its text.
    key(Id::NetworkTimeout, Store::UserStore, "V1.0/NetworkTimeout", T::Int, "5", C::None, "", "",
        E::NextStart),
    // 1: a save's successful uploads are told on the status line only; every failure keeps its
    // box. 0 (the default): a box for each, as the design has them.
    key(Id::QuietUploads, Store::UserStore, "V1.0/QuietUploads", T::Int, "0", C::None, "", "",
        E::EachUse),
    user(Id::Endpoint, "V1.0/Endpoint", T::Text,
         "http://127.0.0.1:8080/jcjklw/services/jcjkService?wsdl", C::TextField, "leendpoint",
         "web服务endpoint", E::NextStart),
    user(Id::SoapAction, "V1.0/Soap_action", T::Text,
         "http://127.0.0.1:8080/jcjklw/services/jcjkService/queryObjectXml", C::TextField,
         "lesoap_action", "web服务soap_action", E::NextStart),
    user(Id::SoapActionW, "V1.0/Soap_action_w", T::Text,
         "http://127.0.0.1:8080/jcjklw/services/jcjkService/writeObjectXml", C::TextField,
         "lesoap_action_w", "web服务soap_action", E::NextStart),
    user(Id::Jyjgbh, "V1.0/Jyjgbh", T::Text, "9900000375", C::TextField, "lejyjgbh", "检验机构编号",
         E::NextStart),
    user(Id::WebJkid, "V1.0/WebJkid", T::Text, "63L00", C::TextField, "lejkid", "查询接口ID",
         E::NextStart),
    user(Id::WebKey, "V1.0/WebKey", T::Text, "873", C::TextField, "lekey", "Key", E::NextStart, "",
         true),
    user(Id::Gwjysbbh, "V1.0/Gwjysbbh", T::Text, "99000007300215", C::TextField, "legwjysbbh",
         "工位检测设备编号", E::NextStart),
    // The interface serial number authorises the station at the service: treated as a secret.
    user(Id::Jkxlh, "V1.0/Jkxlh", T::Text, "KD93F1A0C7E25B84D6A9C3E0F7B2D5A81C", C::TextField,
         "lejkxlh", "接口序列号", E::NextStart, "", true),
    // Our own: the XML namespace of the service's operations, for a platform that uses another
    // than the service description's.
    user(Id::ServiceNamespace, "V1.0/ServiceNamespace", T::Text, "http://jcjk.service.supervision/",
         C::None, "", "", E::NextStart),
    user(Id::ServerIP, "V1.0/ServerIP", T::Text, "127.0.0.1", C::TextField, "edit_ServerIP", "IP",
         E::NextStart),
    user(Id::ServerPort, "V1.0/ServerPort", T::Int, "7788", C::TextField, "edit_ServerPort", "",
         E::NextStart),
    user(Id::LocalIP, "V1.0/LocalIP", T::Text, "127.0.0.1", C::TextField, "edit_LocalIP", "IP",
         E::NextStart),
    user(Id::LocalPort, "V1.0/LocalPort", T::Int, "9966", C::TextField, "edit_LocalPort", "",
         E::NextStart),

    ini(Id::LedType, "LED/LEDType", T::Int, "1", "edit_LedType", "LED屏种类", E::NextStart),
    // Our own: the SDK board's state in a window of its own, as the driver would see it.
    ini(Id::LedShowBoard, "LED/ShowBoard", T::Int, "0", "", "", E::NextStart),
    // Our own: the path of the board maker's library for board type 1 (loaded at run time).
    ini(Id::LedSdkLibrary, "LED/SdkLibrary", T::Text, "", "", "", E::NextStart),
    ini(Id::LedPort, "LED/LEDPort", T::Int, "1", "edit_LedComPort", "LED屏串口", E::NextStart),
    ini(Id::LedBaudrate, "LED/LEDBaudrate", T::Int, "57600", "edit_LedBaud", "波特率",
        E::NextStart),
    ini(Id::LimitVelocity, "LED/LimitVelocity", T::Real, "1389", "edit_LimitVelocity", "车速限定值",
        E::AtOnce),
    ini(Id::ScannerIPLeft, "TCP/IPLeft", T::Text, "192.168.60.3", "edit_ScannerIPLeft",
        "左侧雷达IP", E::NextStart),
    ini(Id::ScannerIPRight, "TCP/IPRight", T::Text, "192.168.60.4", "edit_ScannerIPRight",
        "右侧雷达IP", E::NextStart),
    ini(Id::ScannerIPFront, "TCP/IPFront", T::Text, "192.168.60.5", "edit_ScannerIPFront",
        "前侧雷达IP", E::NextStart),
    ini(Id::ScannerPort, "TCP/Port", T::Text, "9008", "edit_ScannerPort", "端口号", E::NextStart),
    // The light-curtain reader reads this key itself with its own default (7).
    ini(Id::PinDistanceComPort, "CML/ComPort", T::Int, "8", "edit_PinDistanceComPort",
        "销轴传感器串口", E::NextStart),

    cali(Id::HeightLeft, "Calibration/HeightLeft", "3200", "sb_LeftScannerHeight", "高度", 1000,
         8000),
    cali(Id::OffsetLeft, "Calibration/OffsetLeft", "-1700", "sb_LeftScannerOffsetX", "横向偏移",
         -8000, 0),
    cali(Id::LeftStart, "Calibration/LeftStart", "265", "sb_LeftScannerStart", "扫描起始点数", 0,
         528),
    cali(Id::LeftEnd, "Calibration/LeftEnd", "500", "sb_LeftScannerEnd", "扫描结束点数", 0, 528),
    cali(Id::LeftRotate, "Calibration/LeftRotate", "0", "sb_LeftScannerRotate", "旋转点数", -20,
         20),
    cali(Id::HeightRight, "Calibration/HeightRight", "3200", "sb_RightScannerHeight", "高度", 1000,
         8000),
    cali(Id::OffsetRight, "Calibration/OffsetRight", "1700", "sb_RightScannerOffsetX", "横向偏移",
         0, 8000),
    cali(Id::RightStart, "Calibration/RightStart", "265", "sb_RightScannerStart", "扫描起始点数", 0,
         528),
    cali(Id::RightEnd, "Calibration/RightEnd", "500", "sb_RightScannerEnd", "扫描结束点数", 0, 528),
    cali(Id::RightRotate, "Calibration/RightRotate", "0", "sb_RightScannerRotate", "旋转点数", -20,
         20),
    cali(Id::HeightFront, "Calibration/HeightFront", "4600", "sb_FronttScannerHeight", "高度", 1000,
         8000),
    cali(Id::FrontStart, "Calibration/FrontStart", "320", "sb_FrontScannerStart", "扫描起始点数", 0,
         528),
    cali(Id::FrontEnd, "Calibration/FrontEnd", "497", "sb_FrontScannerEnd", "扫描结束点数", 0, 528),
    cali(Id::FrontRotate, "Calibration/FrontRotate", "0", "sb_FrontScannerRotate", "旋转点数", -20,
         20),
    cali(Id::FrontX, "Calibration/FrontX", "6000", "sb_FrontX", "检测区域长", 0, 31000),
    cali(Id::FrontY, "Calibration/FrontY", "1700", "sb_FrontY", "检测区域高", 0, 8000),
    cali(Id::Front2Start, "Calibration/Front2Start", "5400", "sb_Front2Start", "距检测面距离", 0,
         30000),
    cali(Id::FrontFilterNum, "Calibration/FrontFilterNum", "3", "sb_FrontFilterNum", "最小有效点数",
         1, 20),

    ini(Id::MeasureType, "Calibration/MeasureType", T::Int, "0", "", "", E::EachUse),
    ini(Id::NotShowResult, "Calibration/NotShowResult", T::Int, "1", "", "", E::EachUse),
    ini(Id::AxisDistanceCorrection, "Calibration/AxisDistance", T::Int, "0", "", "", E::EachUse),

    // The department goes into every saved record, which reads the row anew; the line code is
    // the serial-number prefix, fixed at start.
    key(Id::Department, Store::SettingRow, "dept", T::Text, nullptr, C::RowField, "edit_department",
        "单位名称", E::EachUse),
    key(Id::LineCode, Store::SettingRow, "linecode", T::Text, nullptr, C::RowField, "edit_linecode",
        "检测线代号", E::NextStart),
};

// The table is indexed by id: this keeps the two in step at compile time.
constexpr bool tableInIdOrder() {
    for (std::size_t i = 0; i < kTable.size(); ++i)
        if (static_cast<std::size_t>(kTable[i].id) != i)
            return false;
    return kTable.size() == static_cast<std::size_t>(Id::LineCode) + 1;
}
static_assert(tableInIdOrder(), "key table must list every SettingId once, in enum order");

} // namespace

std::span<const KeyInfo> keyTable() {
    return kTable;
}

const KeyInfo& keyInfo(SettingId id) {
    return kTable[static_cast<std::size_t>(id)];
}

const KeyInfo* findKey(const QString& path) {
    for (const KeyInfo& k : kTable)
        if (path == QLatin1String(k.path))
            return &k;
    return nullptr;
}

const KeyInfo* findKeyByControl(const QString& objectName) {
    if (objectName.isEmpty())
        return nullptr;
    for (const KeyInfo& k : kTable)
        if (objectName == QLatin1String(k.controlName) || objectName == QLatin1String(k.companion))
            return &k;
    return nullptr;
}

QVariant defaultValue(const KeyInfo& key) {
    if (!key.defaultValue)
        return key.type == ValueType::Text ? QVariant(QString()) : QVariant();
    return convert(key.type, QVariant(QString::fromUtf8(key.defaultValue)));
}

QString loggable(const KeyInfo& key, const QVariant& value) {
    if (key.secret)
        return QStringLiteral("(hidden)");
    return value.toString();
}

} // namespace ui::settings
