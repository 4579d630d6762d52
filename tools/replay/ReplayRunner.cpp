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

std::string statusText(Status status) {
    switch (status) {
    case Status::Ok: return "ok";
    case Status::FileReadFailed: return "file-read-failed";
    case Status::OverSpeed: return "over-speed";
    }
    return "unknown";
}

QJsonObject resultToJson(const PassageResult& r, bool pinSearch) {
    QJsonArray pictures;
    for (const auto& p : r.pictures)
        pictures.append(QString::fromStdString(p));
    QJsonObject o;
    o["passage"] = QString::fromStdString(r.base);
    o["measureType"] = r.measureType;
    o["status"] = QString::fromStdString(statusText(r.status));
    o["length"] = r.length;
    o["width"] = r.width;
    o["height"] = r.height;
    o["leftFender"] = r.leftFender;
    o["rightFender"] = r.rightFender;
    o["cargoBoxWidth"] = r.cargoBoxWidth;
    o["cargoBoxLength"] = r.cargoBoxLength;
    o["imageName"] = QString::fromStdString(r.imageName);
    o["pictures"] = pictures;
    o["processing"] = QJsonArray::fromStringList(r.processing);
    o["leftSpeed"] = r.leftSpeed;
    o["rightSpeed"] = r.rightSpeed;
    if (pinSearch) {
        o["pinPosition"] = r.pinPosition;
        o["curtainLength"] = r.curtainLength;
    }
    return o;
}


namespace {

engine::EngineOptions engineOptions(const ReplayOptions& options) {
    engine::EngineOptions e;
    e.iniPath = options.iniPath;
    e.pauses = options.pauses;
    e.pictureDirectory = options.pictureDirectory;
    return e;
}

} // namespace

ReplayRunner::ReplayRunner(const ReplayOptions& options)
    : options_(options), engine_(engineOptions(options)) {
    engine_.setMeasureType(options.measureType);
    engine_.setLightCurtainEnabled(options.pinSearch);
    engine_.setPictureRenderer([](const engine::PassageData& passage, bool first, const std::string& path) {
        return engine::pictures::renderModelPicture(
            passage, first ? engine::pictures::View::Side : engine::pictures::View::Top, path);
    });
}

PassageResult ReplayRunner::evaluate(const std::string& base) {
    PassageResult result;
    result.base = base;
    result.measureType = options_.measureType;

    QObject scope; // the connections below end with this evaluation
    QObject::connect(&engine_, &engine::Profilon::Processing, &scope,
                     [&](const QString& text) { result.processing << text; });
    QObject::connect(&engine_, &engine::Profilon::FileReadFailed, &scope,
                     [&] { result.status = Status::FileReadFailed; });
    QObject::connect(&engine_, &engine::Profilon::VehicleSpeedIsOverSpeed, &scope,
                     [&] { result.status = Status::OverSpeed; });
    QObject::connect(&engine_, &engine::Profilon::ScanComplete, &scope,
                     std::bind_front(storeScanComplete, std::ref(result)));

    engine_.setBaseName(base);
    engine_.setPresence(false, true);
    engine_.evaluatePassage();
    engine_.resetPassage();

    result.pinPosition = engine_.pinPosition();
    result.curtainLength = engine_.curtainLength();
    result.leftSpeed = engine_.passage().leftSpeed;
    result.rightSpeed = engine_.passage().rightSpeed;
    if (result.status == Status::Ok)
        result.pictures = writtenPictures(options_.pictureDirectory, result.imageName);
    return result;
}

void storeScanComplete(PassageResult& result, int length, int width, int height, int leftFender,
                       int rightFender, int cargoBoxWidth, int cargoBoxLength, const std::string& imageName) {
    result.length = length;
    result.width = width;
    result.height = height;
    result.leftFender = leftFender;
    result.rightFender = rightFender;
    result.cargoBoxWidth = cargoBoxWidth;
    result.cargoBoxLength = cargoBoxLength;
    result.imageName = imageName;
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
