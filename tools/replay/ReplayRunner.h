#pragma once

#include "engine/MeasurementResult.h"
#include "engine/Profilon.h"
#include "engine/StationConfig.h"

#include <QJsonObject>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace replay {

struct ReplayOptions {
    // Every passage evaluated as this measure type; unset: each as the type its folder names.
    std::optional<int> measureType;
    std::string pictureDirectory;  // empty: no model pictures
    std::string iniPath = settings::kStationIniFile;
    bool pinSearch = false; // search the coupling pin in the light-curtain record "Pin.rec"
    int jobs = 1;           // passages evaluated at once
};

// 0 to 8 or 15: the evaluations the engine knows.
bool isMeasureType(int n);

// The station files a passage of measure type n under Datas/n/: the type the folder holding the
// passage's records names, or nullopt when that folder's name is not one. `folder` gets the
// name either way (a base without a directory lies in the working directory).
std::optional<int> folderMeasureType(const std::string& passageBase, std::string* folder = nullptr);

// The model pictures of the passage that were written into dir (none for an empty dir).
std::vector<std::string> writtenPictures(const std::string& dir, const std::string& imageName);

// One passage as the tools print it: passage, measureType, status, the values the window's
// result slot takes (length ... cargoBoxLength), imageName, pictures, processing, speeds, the
// whole outline, and the pin values when searched.
QJsonObject resultToJson(const engine::MeasurementResult& result, const std::vector<std::string>& pictures,
                         bool pinSearch);

// Replays recorded passages through one engine of its own exactly as the station's offline
// test does. Runners share nothing but the model pictures' painter, which draws one picture
// at a time for the whole process.
class ReplayRunner {
public:
    ReplayRunner(engine::StationConfig config, const ReplayOptions& options);
    engine::MeasurementResult evaluate(const std::string& passageBase, int measureType);
    // Whatever the engine logs on its evaluation thread from the next evaluation on is
    // appended to `log` (formatted as the default handler would print it) instead of going out
    // at once; needs a LogCapture alive. Null: logged as usual.
    void captureLog(std::string* log) { log_ = log; }

private:
    engine::Profilon engine_;
    std::string* log_ = nullptr;
};

// While alive, Qt's messages from a thread that captures its log go into that log; all other
// messages, and fatal ones always, go to the handler installed before.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The calling thread's messages go into log (null: out as usual).
    static void captureThread(std::string* log);
};

struct PassageReplay {
    std::string passageBase;
    int measureType = -1; // the type it was evaluated as; -1 when not evaluated
    std::optional<engine::MeasurementResult> result; // none: not evaluated, `error` says why
    std::string error;
    std::string log; // what the engine logged while evaluating it, as it would have gone to stderr
};

// Evaluates every passage, options.jobs of them at once, each on an engine of its own, and
// hands each to `done` on the calling thread in the order given, as soon as it and every one
// before it are finished. A passage finished early waits for those before it, so no more than
// a few per job are held at a time.
void replayPassages(const std::vector<std::string>& passages, const ReplayOptions& options,
                    const std::function<void(std::size_t index, const PassageReplay& passage)>& done);

// The passages named by the arguments: a record file names its passage; a directory names
// every passage recorded under it. Each passage once, in the order found (directories sorted).
std::vector<std::string> collectPassages(const std::vector<std::string>& arguments,
                                         std::vector<std::string>* problems = nullptr);

} // namespace replay
