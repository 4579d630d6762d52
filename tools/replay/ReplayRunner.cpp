#include "ReplayRunner.h"

#include "engine/RecordFiles.h"
#include "engine/pictures/ModelPictures.h"

#include <QJsonArray>
#include <QObject>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <set>

namespace replay {

QJsonObject resultToJson(const engine::MeasurementResult& r, const std::vector<std::string>& pictures,
                         bool pinSearch) {
    const engine::ScanCompleteValues v = engine::scanCompleteValues(r);
    QJsonArray written;
    for (const auto& p : pictures)
        written.append(QString::fromStdString(p));
    QJsonObject o;
    o["passage"] = QString::fromStdString(r.passageBase);
    o["measureType"] = r.measureType;
    o["status"] = QString::fromLatin1(engine::statusName(r.status));
    o["length"] = v.length;
    o["width"] = v.width;
    o["height"] = v.height;
    o["leftFender"] = v.leftfender;
    o["rightFender"] = v.rightfender;
    o["cargoBoxWidth"] = v.cargoboxwidth;
    o["cargoBoxLength"] = v.cargoboxlength;
    o["imageName"] = QString::fromStdString(v.imagename);
    o["pictures"] = written;
    o["processing"] = QJsonArray::fromStringList(r.processing);
    o["leftSpeed"] = r.leftSpeed;
    o["rightSpeed"] = r.rightSpeed;
    // The whole outline, also for a trailer, whose first three values above are its body's.
    o["outline"] = QJsonObject{{"length", r.outline.length}, {"width", r.outline.width}, {"height", r.outline.height}};
    if (pinSearch) {
        o["pinPosition"] = r.pinPosition;
        o["curtainLength"] = r.curtainLength;
    }
    return o;
}

namespace {

engine::StationConfig replayConfig(const ReplayOptions& options) {
    engine::StationConfig config = engine::StationConfig::load(options.iniPath);
    config.pictureDirectory = options.pictureDirectory;
    return config;
}

} // namespace

ReplayRunner::ReplayRunner(const ReplayOptions& options) : options_(options), engine_(replayConfig(options)) {
    engine_.setMeasureType(options.measureType);
    engine_.setLightCurtainEnabled(options.pinSearch);
    engine_.setPictureRenderer([](const engine::PassageData& passage, bool first, const std::string& path) {
        return engine::pictures::renderModelPicture(
            passage, first ? engine::pictures::View::Side : engine::pictures::View::Top, path);
    });
}

engine::MeasurementResult ReplayRunner::evaluate(const std::string& passageBase) {
    engine::MeasurementResult result;
    // The engine evaluates on its worker; the result is taken there and read here once the
    // worker is idle again.
    QObject scope;
    QObject::connect(&engine_, &engine::Profilon::Evaluated, &scope,
                     [&result](const engine::MeasurementResult& r) { result = r; }, Qt::DirectConnection);
    if (!engine_.evaluateRecording(passageBase) || !engine_.waitForEvaluations(24 * 3600 * 1000)) {
        result.status = engine::MeasurementStatus::FileReadFailed;
        result.passageBase = passageBase;
    }
    return result;
}

std::vector<std::string> writtenPictures(const std::string& dir, const std::string& imageName) {
    std::vector<std::string> written;
    if (dir.empty())
        return written;
    for (auto view : {engine::pictures::View::Side, engine::pictures::View::Top}) {
        const std::string path = engine::pictures::picturePath(dir, imageName, view);
        std::error_code error;
        if (std::filesystem::exists(path, error))
            written.push_back(path);
    }
    return written;
}

namespace {

bool isRecordFile(const std::string& name) {
    for (const char* suffix : {engine::kLeftRecordSuffix, engine::kRightRecordSuffix, engine::kFrontRecordSuffix})
        if (name.size() >= 5 && name.compare(name.size() - 5, 5, suffix) == 0)
            return true;
    return false;
}

} // namespace

std::vector<std::string> collectPassages(const std::vector<std::string>& arguments,
                                         std::vector<std::string>* problems) {
    std::vector<std::string> passages;
    std::set<std::string> seen;
    auto add = [&](const std::string& file) {
        const std::string base = engine::baseNameFromRecordFile(file);
        if (seen.insert(base).second)
            passages.push_back(base);
    };
    for (const std::string& argument : arguments) {
        std::error_code error;
        if (!std::filesystem::is_directory(argument, error)) {
            add(argument); // a missing file still names a passage: its reading fails
            continue;
        }
        std::vector<std::string> files;
        for (auto it = std::filesystem::recursive_directory_iterator(
                 argument, std::filesystem::directory_options::skip_permission_denied, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_regular_file(error) && isRecordFile(it->path().filename().string()))
                files.push_back(it->path().string());
        }
        if (error && problems)
            problems->push_back(argument + ": " + error.message());
        std::sort(files.begin(), files.end());
        for (const std::string& file : files)
            add(file);
    }
    return passages;
}

} // namespace replay
