/*
 * Measures one recorded passage by calling the engine's evaluation steps directly and in a fixed
 * order. The settings are loaded once from the station's ini file and passed to each evaluation,
 * which keeps no state between passages. A passage that cannot be read or was too fast returns
 * early, with a status and no dimensions.
 */
#include "ReplayEvaluation.h"

#include "engine/Calibration.h"
#include "engine/EvaluationSteps.h"
#include "engine/RecordFiles.h"
#include "engine/SideRecordReading.h"
#include "platform/PrivateProfile.h"

#include <QFileInfo>
#include <QSettings>

#include <cmath>

namespace replay {

std::string statusText(Status status) {
    switch (status) {
    case Status::Ok: return "ok";
    case Status::FileReadFailed: return "file-read-failed";
    case Status::OverSpeed: return "over-speed";
    }
    return "unknown";
}

// Only the three values below are replaced; measureType stays as the caller set it.
void loadStationSettings(const std::string& iniPath, ReplaySettings& settings) {
    const QString path = QString::fromStdString(iniPath);
    if (!QFileInfo::exists(path))
        return;
    QSettings ini(path, QSettings::IniFormat);
    // The default stands in for a missing key only; text that is no number becomes 0.
    settings.speedLimit = ini.value("LED/LimitVelocity", "1389").toString().toFloat();
    const auto lane = engine::LaneCalibration::load(platform::PrivateProfile(iniPath));
    settings.front2Start = lane.front.front2Start;
    settings.trimmingOff = lane.measureStart == 1;
}

std::string passageBase(const std::string& recordFile) {
    return engine::baseNameFromRecordFile(recordFile);
}

PassageResult evaluate(const std::string& base, const ReplaySettings& settings) {
    PassageResult result;
    result.base = base;
    result.measureType = settings.measureType;

    engine::PassageData passage;
    engine::SideScannerSetup left;
    engine::SideScannerSetup right;
    const bool read = engine::readPassageRecords(base, passage, left, right);
    // Copied before the read result is tested, so a failed passage still reports the speeds its
    // data holds.
    result.leftSpeed = passage.leftSpeed;
    result.rightSpeed = passage.rightSpeed;
    if (!read) {
        result.status = Status::FileReadFailed;
        return result;
    }
    // Tested before any measuring step, so an over-speed result keeps 0 for its dimensions and
    // profile counts.
    if (engine::isOverSpeed(passage, settings.speedLimit)) {
        result.status = Status::OverSpeed;
        return result;
    }
    engine::fillMissingDistances(passage);
    engine::filterMirrors(passage, settings.measureType, settings.trimmingOff);
    engine::computeDimensions(passage, settings.front2Start,
                              engine::dimensionVariantFor(settings.measureType));

    // The length can be negative and only its size is reported. The cast cuts the fraction off:
    // -4999.7 becomes 4999.
    result.length = static_cast<int>(std::fabs(passage.length));
    result.width = static_cast<int>(passage.width);
    result.height = static_cast<int>(passage.height);
    result.leftProfiles = static_cast<int>(passage.leftProfiles.size());
    result.rightProfiles = static_cast<int>(passage.rightProfiles.size());
    result.absoluteLength = passage.absoluteLength;
    return result;
}

} // namespace replay
