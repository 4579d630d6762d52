/*
 * The truth of a passage is turned into one flat JSON object: the dimensions come first, then
 * writeTruthFile() adds the vehicle, the driving options and the passage's own data to the same
 * level. Values that do not exist are left out rather than written as null, so a reader must test
 * for the key.
 */
#include "tools/lanesim/TruthFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace lanesim {

QJsonObject truthToJson(const VehicleTruth& truth) {
    QJsonObject json{{"length", truth.length}, {"width", truth.width}, {"height", truth.height}};
    // The pairs refer to the optionals inside truth rather than copying them. A value of 0 is
    // still written, since only its presence is tested below.
    const std::pair<const char*, const std::optional<int>&> optional[] = {
        {"guardTop", truth.guardTop},
        {"sideBoardTop", truth.sideBoardTop},
        {"sideBoardHeight", truth.sideBoardHeight},
        {"floorHeight", truth.floorHeight},
        {"cargoBoxWidth", truth.cargoBoxWidth},
        {"cargoBoxLength", truth.cargoBoxLength},
        {"cargoBoxOuterLength", truth.cargoBoxOuterLength},
        {"trailerLength", truth.trailerLength},
        {"trailerWidth", truth.trailerWidth},
        {"trailerHeight", truth.trailerHeight},
        {"pinOffset", truth.pinOffset},
    };
    for (const auto& [key, value] : optional)
        if (value)
            json.insert(key, *value);
    // A vehicle without wheels gets no "axles" key instead of an empty array.
    if (!truth.axles.empty()) {
        QJsonArray axles;
        for (int z : truth.axles)
            axles.append(z);
        json.insert("axles", axles);
    }
    return json;
}

QJsonObject timingToJson(const PassageTiming& timing) {
    auto clock = [](const ScannerClock& c) {
        return QJsonObject{{"phase", c.phase}, {"rateErrorPpm", c.rateError}};
    };
    return QJsonObject{{"approach", timing.approach},
                       {"left", clock(timing.left)},
                       {"right", clock(timing.right)},
                       {"front", clock(timing.front)}};
}

// The passage must already be recorded, as its truth, timing and paths are read here. On failure
// the message is stored only if error is not null.
bool writeTruthFile(const VehicleModel& vehicle, const PassageOptions& options,
                    const RecordedPassage& passage, std::string* error) {
    QJsonObject json = truthToJson(passage.truth);
    json.insert("vehicle", QString::fromStdString(vehicle.code));
    json.insert("name", QString::fromStdString(vehicle.name));
    json.insert("measureType", vehicle.measureType);
    json.insert("speed", options.speed);
    // The type of "seed" therefore varies: 9007199254740991 is written as a number,
    // 9007199254740992 as a string, and a reader must accept both.
    json.insert("speedJitter", options.speedJitter);
    // A JSON number holds any seed up to 2^53 exactly; larger seeds are kept as text.
    if (options.seed < (1ull << 53))
        json.insert("seed", static_cast<qint64>(options.seed));
    else
        json.insert("seed", QString::number(options.seed));
    json.insert("noise", options.noise.sigma);
    json.insert("dropout", options.noise.dropoutProbability);
    json.insert("lateralOffset", options.lateralOffset);
    if (passage.pinPosition)
        json.insert("pinPosition", *passage.pinPosition);
    json.insert("timing", timingToJson(passage.timing));
    json.insert("passage", QString::fromStdString(passage.basePath));
    json.insert("baseName", QString::fromStdString(passage.baseName));

    // An existing file is replaced. QFile does not create missing directories, so the target
    // directory must exist.
    QFile file(QString::fromStdString(passage.truthPath));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QJsonDocument(json).toJson()) < 0) {
        if (error)
            *error = "cannot write the truth file " + passage.truthPath;
        return false;
    }
    return true;
}

} // namespace lanesim
