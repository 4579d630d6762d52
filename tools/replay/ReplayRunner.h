#pragma once

#include "engine/Profilon.h"

#include <QJsonObject>
#include <QStringList>

#include <string>
#include <vector>

namespace replay {

enum class Status { Ok, FileReadFailed, OverSpeed };
std::string statusText(Status status);

struct ReplayOptions {
    int measureType = 0;
    bool pauses = true;            // the station's pauses between evaluation steps
    std::string pictureDirectory;  // empty: no model pictures
    std::string iniPath = "RAZ4odevIzaruv.ini";
    bool pinSearch = false; // search the coupling pin in the light-curtain record "Pin.rec"
};

struct PassageResult {
    std::string base;
    int measureType = 0;
    Status status = Status::Ok;
    int length = 0; // mm, as ScanComplete reports them
    int width = 0;
    int height = 0;
    int leftFender = 0;
    int rightFender = 0;
    int cargoBoxWidth = 0;
    int cargoBoxLength = 0;
    std::string imageName;
    std::vector<std::string> pictures; // the two model pictures that were written
    QStringList processing;            // Processing texts in order
    int pinPosition = 0;               // mm, lane position of the coupling pin (0: not found)
    int curtainLength = 0;             // mm, travel the light curtain saw the vehicle for
    float leftSpeed = 0;               // mm/s
    float rightSpeed = 0;
};

// The values ScanComplete carries, into the result.
void storeScanComplete(PassageResult& result, int length, int width, int height, int leftFender,
                       int rightFender, int cargoBoxWidth, int cargoBoxLength, const std::string& imageName);
// The model pictures of the passage that were written into dir (none for an empty dir).
std::vector<std::string> writtenPictures(const std::string& dir, const std::string& imageName);

// One passage as a JSON object: passage, measureType, status, the ScanComplete values,
// imageName, pictures, processing, speeds (and the pin values when searched).
QJsonObject resultToJson(const PassageResult& result, bool pinSearch);

// Replays recorded passages through the engine exactly as the station's offline test does:
// base name, "a vehicle has just left", evaluate.
class ReplayRunner {
public:
    explicit ReplayRunner(const ReplayOptions& options);
    PassageResult evaluate(const std::string& base);

private:
    ReplayOptions options_;
    engine::Profilon engine_;
};

// The passages named by the arguments: a record file names its passage; a directory names
// every passage recorded under it. Each passage once, in the order found (directories sorted).
std::vector<std::string> collectPassages(const std::vector<std::string>& arguments,
                                         std::vector<std::string>* problems = nullptr);

} // namespace replay
