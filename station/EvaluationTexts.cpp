/*
 * Maps the engine's enum values to the operator's fixed texts, holding no state. A measurement
 * result goes through evaluationStepTexts, which takes the words for a lost scanner from the
 * engine and those for the other steps from evaluationStepText; light curtain problems have a
 * mapping of their own.
 */
#include "station/EvaluationTexts.h"

#include "engine/LinkState.h"

namespace station {

using engine::EvaluationStep;

QString evaluationStepText(EvaluationStep step) {
    // Stays empty for ScannerLost and for a value without a case, so callers always get a valid
    // string.
    const char* text = "";
    switch (step) {
    case EvaluationStep::NoLanePosition:
        text = "前方雷达未检测到车辆，测量不成功！";
        break;
    case EvaluationStep::ScannerLost: // its words name the scanner: evaluationStepTexts
        break;
    case EvaluationStep::PinNotFound:
        text = "无法计算销轴位置！";
        break;
    case EvaluationStep::OverSpeed:
        text = "车辆超过限定速度，测量不成功！";
        break;
    case EvaluationStep::Preprocessing:
        text = "准备预处理数据";
        break;
    case EvaluationStep::PreprocessingDone:
        text = "预处理数据完成";
        break;
    case EvaluationStep::MirrorsFiltered:
        text = "处理后视镜数据完成";
        break;
    case EvaluationStep::SideBoards:
        text = "分析挡板数据";
        break;
    case EvaluationStep::CargoFloor:
        text = "分析货仓底板数据";
        break;
    case EvaluationStep::BoxTrailerDone:
        text = "计算箱式挂车完成";
        break;
    case EvaluationStep::FlatbedDone:
        text = "计算平板挂车完成";
        break;
    case EvaluationStep::ContainerSemitrailerDone:
        text = "计算集装箱半挂车完成";
        break;
    case EvaluationStep::StakeTrailerDone:
        text = "计算仓栅式挂车完成";
        break;
    case EvaluationStep::DimensionsDone:
        text = "计算尺寸完成！";
        break;
    }
    // The literals are narrow strings holding Chinese text, hence the explicit decoding as UTF-8.
    return QString::fromUtf8(text);
}

// Gives one text per step in the order of result.steps, repeats included: Preprocessing followed
// by ScannerLost yields two entries, the second chosen by result.lostScanner. That field is read
// only when such a step occurs.
QStringList evaluationStepTexts(const engine::MeasurementResult& result) {
    QStringList texts;
    for (EvaluationStep step : result.steps)
        texts << (step == EvaluationStep::ScannerLost ? QString::fromUtf8(engine::scannerLostText(result.lostScanner))
                                                      : evaluationStepText(step));
    return texts;
}

// Each problem returns its text straight from the switch; Ok breaks out and reaches the empty
// string at the end. An empty result thus means there is nothing to show.
QString lightCurtainProblemText(engine::LightCurtainStart problem) {
    switch (problem) {
    case engine::LightCurtainStart::PortNotOpened:
        return QStringLiteral("光幕串口无法打开！");
    case engine::LightCurtainStart::ThreadNotStarted:
        return QStringLiteral("光幕线程无法打开！");
    case engine::LightCurtainStart::NoData:
        return QStringLiteral("光幕无数据！");
    case engine::LightCurtainStart::Ok:
        break;
    }
    return {};
}

} // namespace station
