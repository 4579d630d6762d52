#pragma once

#include "engine/MeasurementResult.h"
#include "engine/Profilon.h"

#include <QJsonObject>

#include <string>
#include <vector>

namespace replay {

struct ReplayOptions {
    int measureType = 0;
    std::string pictureDirectory;  // empty: no model pictures
    std::string iniPath = engine::kStationIniFile;
    bool pinSearch = false; // search the coupling pin in the light-curtain record "Pin.rec"
};

// The model pictures of the passage that were written into dir (none for an empty dir).
std::vector<std::string> writtenPictures(const std::string& dir, const std::string& imageName);

// One passage as the tools print it: passage, measureType, status, the values the window's
// result slot takes (length ... cargoBoxLength), imageName, pictures, processing, speeds, the
// whole outline, and the pin values when searched.
QJsonObject resultToJson(const engine::MeasurementResult& result, const std::vector<std::string>& pictures,
                         bool pinSearch);

// Replays recorded passages through the engine exactly as the station's offline test does.
class ReplayRunner {
public:
    explicit ReplayRunner(const ReplayOptions& options);
    engine::MeasurementResult evaluate(const std::string& passageBase);

private:
    ReplayOptions options_;
    engine::Profilon engine_;
};

// The passages named by the arguments: a record file names its passage; a directory names
// every passage recorded under it. Each passage once, in the order found (directories sorted).
std::vector<std::string> collectPassages(const std::vector<std::string>& arguments,
                                         std::vector<std::string>* problems = nullptr);

} // namespace replay
