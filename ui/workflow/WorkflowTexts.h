#pragma once

#include "engine/LinkState.h"
#include "station/MeasuringCycle.h"

// The operator texts of the measuring cycle (status line, message boxes).
namespace ui::workflow::text {

inline constexpr const char* kStartTitle = "开始测量";
inline constexpr const char* kHintTitle = "提示";
inline constexpr const char* kConfirmTitle = "请确认";

inline constexpr const char* kShuttingDown = "系统关闭中...";
inline constexpr const char* kShutDown = "系统已关闭！";
inline constexpr const char* kShutdownProblem = "系统关闭时遇到问题！";
inline constexpr const char* kStarting = "系统启动中...";
inline constexpr const char* kStarted = "系统启动成功！";
inline constexpr const char* kStartProblem = "系统启动遇到问题，请再次尝试启动！";
inline constexpr const char* kPowerOn = "系统启动";
inline constexpr const char* kPowerOff = "系统关闭";

inline constexpr const char* kRebuildQuestion = "系统测量环境背景已建立过，是否重新建立？";
inline constexpr const char* kBuildingBackground = "系统正在创建测量环境背景，请稍候...";
inline constexpr const char* kBackgroundBuilt = "创建测量环境背景成功...";
inline constexpr const char* kBackgroundRead = "读取测量环境背景成功...";
inline constexpr const char* kBackgroundBuildFailed = "创建测量环境背景失败，请检查雷达后重新创建！";
inline constexpr const char* kBackgroundReadFailed = "读取测量环境背景失败，请确认已保存背景数据";

inline constexpr const char* kChooseType = "开始测量前，请选择正确的车型！";
inline constexpr const char* kNetworkInfoFirst =
    "联网测量前必须联网检索到本车辆信息，且确保有外廓尺寸检测项目！";
inline constexpr const char* kNotReady =
    "设备没有准备就绪，无法开始测量。\n请确保上次测量已完成，测试背景已建立！";
inline constexpr const char* kMeasureProblem = "系统测量遇到问题，请再次尝试启动！";
inline constexpr const char* kMeasuring = "系统测量中，请耐心等待...";

inline constexpr const char* kFrontDistance = "车辆检测中，距离%1mm";
inline constexpr const char* kFrontSettingError = "前置雷达设置异常，代码:%1";

inline constexpr const char* kFileReadFailed = "测量未完成（FE），请重新测量";
inline constexpr const char* kOverSpeed = "测量未完成（超过限定车速），请重新测量";
inline constexpr const char* kOverSpeedBox = "测量未完成（车辆超过限定车速），请重新测量";
inline constexpr const char* kNoLanePosition = "测量未完成（前方雷达未检测到车辆），请检查前方雷达后重新测量";

inline constexpr const char* kSummary = "整车长:%1mm,宽:%2mm,高:%3mm.";
inline constexpr const char* kPass = "合格";
inline constexpr const char* kFail = "不合格";
inline constexpr const char* kMeasured = "测量完成，请打印报表";

inline constexpr const char* kNotStarted = "设备未启动，或者环境背景未创建？";
inline constexpr const char* kEndCurrentQuestion = "当前测量没有完成，是否结束当前测量？";
inline constexpr const char* kWaitingForStart = "进入待检状态，点击“开始测量”按键测量！";

inline constexpr const char* kPassageInProgress = "车辆测量尚未完成，请等待测量结果！";
// The vehicle's record is still being saved (the database may be holding the save back).
inline constexpr const char* kSaveInProgress = "正在保存测量记录，请稍候…";
inline constexpr const char* kLinkLost = "%1连接中断，请检查设备后重新启动系统！";
inline constexpr const char* kFrontScanner = "前方雷达";
inline constexpr const char* kLeftScanner = "左侧雷达";
inline constexpr const char* kRightScanner = "右侧雷达";
inline constexpr const char* kNetworkStartFailed = "无法联网通知服务器！";
// While an exchange with the inspection service is under way.
inline constexpr const char* kWaitingForService = "正在等待检验监管服务应答……";
// Appended to the status line when the clock could not be set from the service's time.
inline constexpr const char* kClockDifference = "（本机时钟与检验监管服务相差%1秒）";
// Appended before it: why the clock could not be set (the reason in the operator's words).
inline constexpr const char* kClockNotSet = "（系统时间未能校准：%1）";

inline constexpr const char* kOfflineTitle = "打开离线文件";
inline constexpr const char* kOfflineFilter = "Datas (*.rec)";

// The status line's text for a passage the cycle did not take as measured.
inline const char* passageRefusalText(station::CycleOutcome outcome, engine::LaneScanner lostScanner) {
    switch (outcome) {
    case station::CycleOutcome::OverSpeed:
        return kOverSpeed;
    case station::CycleOutcome::NoLanePosition:
        return kNoLanePosition;
    case station::CycleOutcome::ScannerLost:
        return engine::scannerLostText(lostScanner);
    default: // the records could not be read
        return kFileReadFailed;
    }
}

} // namespace ui::workflow::text
