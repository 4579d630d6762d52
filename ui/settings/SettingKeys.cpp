/*
 * Joins the declaration of each key with its control, caption, owner and spin-box range into
 * constant tables at compile time. The small helpers build the rows of kTable; kRowOf maps an id
 * to its row, and kElsewhere supplies an entry for an id without one. keyInfo reaches its entry by
 * index, while findKey and findKeyByControl scan kTable alone and so miss a key that has no row
 * there. The tables are static data, so the returned pointers, references and span stay valid for
 * the whole run.
 */
#include "ui/settings/SettingKeys.h"

#include "ui/settings/ValueConversion.h"

#include <array>

namespace ui::settings {
namespace {

using C = Control;
using Id = SettingId;
using ::settings::Reader;

// The initialiser is positional, so it must follow the member order of KeyInfo. The default is the
// one declared for Reader::Page, since another reader of the same key may have its own. The
// closing zeros are the range, which cali() replaces.
constexpr KeyInfo bare(const ::settings::Setting& s, C control, const char* controlName,
                       const char* label, const char* companion, Owner owner) {
    return KeyInfo{s.id,    s.store,     s.path, s.type,    s.defaultFor(Reader::Page),
                   control, controlName, label,  companion, s.effect,
                   owner,   s.secret,    0,      0};
}

constexpr KeyInfo key(Id id, C control, const char* controlName, const char* label,
                      const char* companion = "", Owner owner = Owner::MainWindow) {
    return bare(::settings::declaration(id), control, controlName, label, companion, owner);
}

constexpr KeyInfo shown(Id id, const char* controlName, const char* label,
                        const char* companion = "") {
    // The first character decides: an empty name gives a key without a control. The pointer is
    // dereferenced, so it must not be null.
    return key(id, *controlName ? C::TextField : C::None, controlName, label, companion);
}

// SettingsStore::load still reads such a key through keyTable, but its control None matches none
// of the setters there, so their writes to it are refused.
constexpr KeyInfo unshown(Id id) {
    return key(id, C::None, "", "");
}

// A calibration page value: written on every spin-box step and copied into the engine at once.
constexpr KeyInfo cali(Id id, const char* controlName, const char* label, int minimum,
                       int maximum) {
    KeyInfo k = key(id, C::SpinBox, controlName, label);
    k.minimum = minimum;
    k.maximum = maximum;
    return k;
}

// The array's size follows from the rows. Their order matters twice: SettingsStore::load reads the
// keys in it, and the find functions return the first match.
constexpr std::array kTable{
    key(Id::CurrentDate, C::None, "", "", "", Owner::StartUp),
    key(Id::SerialNumber, C::None, "", "", "", Owner::StartUp),
    key(Id::CurrentPath, C::None, "", "", "", Owner::StartUp),
    key(Id::Netmode, C::CheckBox, "checkBox", "本地控制模式", "", Owner::Login),
    key(Id::ConnectNetmode, C::CheckBox, "cb_ConnectNet", "上级联网工作方式"),
    key(Id::MeasureMethod, C::RadioPair, "rb_MeasureMethod1", "相对", "rb_MeasureMethod2"),
    shown(Id::FrontCameraIP, "edit_CameraIP1", "一号相机IP"),
    shown(Id::RearCameraIP, "edit_CameraIP2", "二号相机IP"),
    shown(Id::CameraUser, "edit_CameraUser", "登录名"),
    shown(Id::CameraPassword, "edit_CameraPassword", "口  令"),
    unshown(Id::CameraUrl),
    shown(Id::AxisDistancePort, "edit_AxisDistanceComPort", "轴距传感器串口"),
    shown(Id::AxisDistanceBaud, "edit_AxisDistanceBaud", "波特率"),
    key(Id::CheckAxisDistance, C::CheckBox, "cb_MeasureAxisDistance", "启用轴距测量"),
    key(Id::AxisMeasurePinPos, C::CheckBox, "cb_MeasurePinPos", "计算挂车销轴距"),
    shown(Id::OffsetWheelPin, "edit_PinOffset", "标定量"),
    key(Id::MeasureFender, C::CheckBox, "cb_MeasureFender", "计算货车栏板高度"),
    key(Id::MeasureCargobox, C::CheckBox, "cb_MeasureCargobox", "计算货车车厢尺寸"),
    shown(Id::WeightComPort, "edit_WeightComPort", "称重传感器串口"),
    shown(Id::WeightBaud, "edit_WeightBaud", "波特率"),
    key(Id::MeasureWeight, C::CheckBox, "cb_MeasureWeight", "启用整备质量测量"),
    key(Id::CheckWeight, C::CheckBox, "cb_MeasureWeightAuto", "自动读取"),
    shown(Id::MeasureWeightFile, "edit_WeigthDataFile", "整备质量数据文件", "tb_GetDataFile"),
    shown(Id::ImagePath, "le_ImagePath", "图片缓存路径", "tb_GetImagePath"),
    shown(Id::ArchivePath, "le_ArchivePath", "图片存档路径", "tb_GetArchivePath"),
    unshown(Id::BackgroundTimeout),
    unshown(Id::NetworkTimeout),
    unshown(Id::QuietUploads),
    shown(Id::Endpoint, "leendpoint", "web服务endpoint"),
    shown(Id::SoapAction, "lesoap_action", "web服务soap_action"),
    shown(Id::SoapActionW, "lesoap_action_w", "web服务soap_action"),
    shown(Id::Jyjgbh, "lejyjgbh", "检验机构编号"),
    shown(Id::WebJkid, "lejkid", "查询接口ID"),
    shown(Id::WebKey, "lekey", "Key"),
    shown(Id::Gwjysbbh, "legwjysbbh", "工位检测设备编号"),
    shown(Id::Jkxlh, "lejkxlh", "接口序列号"),
    unshown(Id::ServiceNamespace),
    shown(Id::ServerIP, "edit_ServerIP", "IP"),
    // The port fields sit beside their address under the group's caption.
    key(Id::ServerPort, C::TextField, "edit_ServerPort", ""),
    shown(Id::LocalIP, "edit_LocalIP", "IP"),
    key(Id::LocalPort, C::TextField, "edit_LocalPort", ""),

    shown(Id::LedType, "edit_LedType", "LED屏种类"),
    unshown(Id::LedShowBoard),
    unshown(Id::LedSdkLibrary),
    shown(Id::LedPort, "edit_LedComPort", "LED屏串口"),
    shown(Id::LedBaudrate, "edit_LedBaud", "波特率"),
    shown(Id::LimitVelocity, "edit_LimitVelocity", "车速限定值"),
    shown(Id::ScannerIPLeft, "edit_ScannerIPLeft", "左侧雷达IP"),
    shown(Id::ScannerIPRight, "edit_ScannerIPRight", "右侧雷达IP"),
    shown(Id::ScannerIPFront, "edit_ScannerIPFront", "前侧雷达IP"),
    shown(Id::ScannerPort, "edit_ScannerPort", "端口号"),
    // The light-curtain reader reads this key with a default of its own (the declaration's).
    shown(Id::PinDistanceComPort, "edit_PinDistanceComPort", "销轴传感器串口"),

    cali(Id::HeightLeft, "sb_LeftScannerHeight", "高度", 1000, 8000),
    cali(Id::OffsetLeft, "sb_LeftScannerOffsetX", "横向偏移", -8000, 0),
    cali(Id::LeftStart, "sb_LeftScannerStart", "扫描起始点数", 0, 528),
    cali(Id::LeftEnd, "sb_LeftScannerEnd", "扫描结束点数", 0, 528),
    cali(Id::LeftRotate, "sb_LeftScannerRotate", "旋转点数", -20, 20),
    cali(Id::HeightRight, "sb_RightScannerHeight", "高度", 1000, 8000),
    cali(Id::OffsetRight, "sb_RightScannerOffsetX", "横向偏移", 0, 8000),
    cali(Id::RightStart, "sb_RightScannerStart", "扫描起始点数", 0, 528),
    cali(Id::RightEnd, "sb_RightScannerEnd", "扫描结束点数", 0, 528),
    cali(Id::RightRotate, "sb_RightScannerRotate", "旋转点数", -20, 20),
    cali(Id::HeightFront, "sb_FronttScannerHeight", "高度", 1000, 8000),
    cali(Id::FrontStart, "sb_FrontScannerStart", "扫描起始点数", 0, 528),
    cali(Id::FrontEnd, "sb_FrontScannerEnd", "扫描结束点数", 0, 528),
    cali(Id::FrontRotate, "sb_FrontScannerRotate", "旋转点数", -20, 20),
    cali(Id::FrontX, "sb_FrontX", "检测区域长", 0, 31000),
    cali(Id::FrontY, "sb_FrontY", "检测区域高", 0, 8000),
    cali(Id::Front2Start, "sb_Front2Start", "距检测面距离", 0, 30000),
    cali(Id::FrontFilterNum, "sb_FrontFilterNum", "最小有效点数", 1, 20),

    unshown(Id::MeasureType),
    unshown(Id::NotShowResult),
    unshown(Id::AxisDistanceCorrection),

    key(Id::Department, C::RowField, "edit_department", "单位名称"),
    key(Id::LineCode, C::RowField, "edit_linecode", "检测线代号"),
};

// Ids index the arrays below directly, so LineCode must stay the highest SettingId; a larger one
// would fall outside them.
constexpr std::size_t kSettingCount = static_cast<std::size_t>(Id::LineCode) + 1;

// For every declared key: its row in kTable, or -1.
constexpr std::array<int, kSettingCount> kRowOf = [] {
    std::array<int, kSettingCount> rows{};
    // Zero is a real row, that of CurrentDate, so absent keys need -1.
    rows.fill(-1);
    for (std::size_t i = 0; i < kTable.size(); ++i)
        rows[static_cast<std::size_t>(kTable[i].id)] = static_cast<int>(i);
    return rows;
}();

// A repeated id overwrites its earlier index in kRowOf, leaving fewer filled entries than kTable
// has rows: three rows of which two share an id fill two entries, and 2 == 3 stops the build.
constexpr bool everyRowOnce() {
    int rows = 0;
    for (int row : kRowOf)
        rows += row >= 0 ? 1 : 0;
    return rows == static_cast<int>(kTable.size());
}
static_assert(everyRowOnce(), "a key may have one row in the window's table only");

// The keys the window does not read, without a control.
constexpr std::array<KeyInfo, kSettingCount> kElsewhere = [] {
    std::array<KeyInfo, kSettingCount> keys{};
    // Ids with a row in kTable get an entry here too, so the id itself can serve as the index.
    for (std::size_t i = 0; i < kSettingCount; ++i)
        keys[i] =
            bare(::settings::declaration(static_cast<Id>(i)), C::None, "", "", "", Owner::Station);
    return keys;
}();

} // namespace

std::span<const KeyInfo> keyTable() {
    return kTable;
}

// The id is not range-checked, so it must not exceed LineCode. A row in kTable wins; otherwise the
// entry returned has the owner Station, which SettingsStore::write refuses.
const KeyInfo& keyInfo(SettingId id) {
    const auto i = static_cast<std::size_t>(id);
    return kRowOf[i] >= 0 ? kTable[static_cast<std::size_t>(kRowOf[i])] : kElsewhere[i];
}

const KeyInfo* findKey(const QString& path) {
    for (const KeyInfo& k : kTable)
        if (path == QLatin1String(k.path))
            return &k;
    return nullptr;
}

const KeyInfo* findKeyByControl(const QString& objectName) {
    // Rows without a control or companion hold "" there, so an empty name would otherwise match
    // the first row, CurrentDate.
    if (objectName.isEmpty())
        return nullptr;
    // Either name leads to the same row: rb_MeasureMethod1 and rb_MeasureMethod2 both give
    // MeasureMethod.
    for (const KeyInfo& k : kTable)
        if (objectName == QLatin1String(k.controlName) || objectName == QLatin1String(k.companion))
            return &k;
    return nullptr;
}

QVariant defaultValue(const KeyInfo& key) {
    // Without a default, a text key yields an empty but valid string, while the other types yield
    // an invalid QVariant.
    if (!key.defaultValue)
        return key.type == ValueType::Text ? QVariant(QString()) : QVariant();
    // Defaults are kept as text and pass through the same convert() as stored values, so
    // SettingsStore::value returns both in the key's type.
    return convert(key.type, QVariant(QString::fromUtf8(key.defaultValue)));
}

QString loggable(const KeyInfo& key, const QVariant& value) {
    return ::settings::loggable(key.id, value);
}

} // namespace ui::settings
