/*
 * Replays recorded passages through the station's own engine and turns the results into JSON.
 * collectPassages reduces files and folders to a list of distinct passages, and replayPassages
 * spreads these over worker threads, each of which builds a new engine for every passage. Results
 * are handed to the caller in list order, whatever order they finish in. While a batch runs, a
 * process-wide message handler sorts log lines by thread, so each passage carries its own log.
 */
#include "ReplayRunner.h"

#include "engine/RecordFiles.h"
#include "engine/pictures/ModelPictures.h"
#include "station/EvaluationTexts.h"

#include <QJsonArray>
#include <QObject>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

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
    if (r.status == engine::MeasurementStatus::ScannerLost) {
        // Indexed by the numeric value of lostScanner, so the names must keep the order of that
        // enum. The value is read only for the ScannerLost status.
        static const char* const names[] = {"left", "right", "front"};
        o["lostScanner"] = QString::fromLatin1(names[static_cast<int>(r.lostScanner)]);
    }
    o["length"] = v.length;
    o["width"] = v.width;
    o["height"] = v.height;
    o["leftFender"] = v.leftfender;
    o["rightFender"] = v.rightfender;
    o["cargoBoxWidth"] = v.cargoboxwidth;
    o["cargoBoxLength"] = v.cargoboxlength;
    o["imageName"] = QString::fromStdString(v.imagename);
    o["pictures"] = written;
    o["processing"] = QJsonArray::fromStringList(station::evaluationStepTexts(r));
    o["leftSpeed"] = r.leftSpeed;
    o["rightSpeed"] = r.rightSpeed;
    // The whole outline, also for a trailer, whose first three values above are its body's.
    o["outline"] = QJsonObject{{"length", r.outline.length}, {"width", r.outline.width}, {"height", r.outline.height}};
    // Without the pin search the two keys are left out, so that no number is shown for something
    // that was not searched for.
    if (pinSearch) {
        o["pinPosition"] = r.pinPosition;
        o["curtainLength"] = r.curtainLength;
    }
    return o;
}

bool isMeasureType(int n) { return (n >= 0 && n <= 8) || n == 15; }

// Takes the measure type from the name of the folder the passage lies in:
// "Datas/3/R<date>_<time>$" gives 3. The path is worked on as text and nothing needs to exist.
// folder receives the name even when it is refused, so that the caller can put it into its
// message.
std::optional<int> folderMeasureType(const std::string& passageBase, std::string* folder) {
    namespace fs = std::filesystem;
    const std::size_t slash = passageBase.rfind('/');
    // The slash is kept so that a passage directly under the root yields "/" and not an empty
    // path. Without a slash the passage lies in the current directory, whose real name comes from
    // making "." absolute.
    fs::path dir = slash == std::string::npos ? fs::path(".") : fs::path(passageBase.substr(0, slash + 1));
    std::error_code error;
    const fs::path absolute = fs::absolute(dir, error);
    if (!error)
        dir = absolute;
    dir = dir.lexically_normal(); // "Datas//3//" and "Datas/3/." both end in "3"
    // A path that ends in a slash has an empty file name; its parent is the same folder without
    // the slash, and then the last name can be read.
    if (!dir.has_filename() && dir.has_parent_path() && dir != dir.root_path())
        dir = dir.parent_path();
    const std::string name = dir.filename().string();
    if (folder)
        *folder = name;
    // Only the station's spelling: the decimal number as it writes it ("3", not "03" or "+3").
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // At most two digits, so stoi below can neither throw nor overflow.
    const bool digits = !name.empty() && name.size() <= 2 && std::all_of(name.begin(), name.end(), isDigit);
    if (!digits)
        return std::nullopt;
    const int n = std::stoi(name);
    // Writing the number back exposes leading zeros: "03" is read as 3, which is written "3" and
    // so differs from the name.
    if (!isMeasureType(n) || std::to_string(n) != name)
        return std::nullopt;
    return n;
}

// ---- the engine's messages, per passage -------------------------------------------------

namespace {

// Where the current thread's messages go; null leaves them to the handler that was there before.
// It is set per thread, so passages replayed side by side do not mix their logs.
thread_local std::string* threadLog = nullptr;
std::atomic<QtMessageHandler> previousHandler{nullptr};

void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // A fatal message goes to the previous handler even during a capture: the program normally
    // ends right after it, and a log held in memory would be lost.
    if (threadLog && type != QtFatalMsg) {
        threadLog->append(qFormatLogMessage(type, context, message).toStdString());
        threadLog->push_back('\n');
        return;
    }
    if (const QtMessageHandler previous = previousHandler.load())
        previous(type, context, message);
}

} // namespace

// The handler that was replaced is kept in one global, so only one LogCapture may exist at a time.
// A second one would store captureMessage as its own predecessor, and an uncaptured message would
// then call itself without end.
LogCapture::LogCapture() { previousHandler = qInstallMessageHandler(captureMessage); }

LogCapture::~LogCapture() { qInstallMessageHandler(previousHandler.load()); }

// Applies to the calling thread only and stays set until the next call, so the string must live
// until then or until null is passed.
void LogCapture::captureThread(std::string* log) { threadLog = log; }

// ---- one engine -----------------------------------------------------------------------------

ReplayRunner::ReplayRunner(engine::StationConfig config, const ReplayOptions& options)
    : engine_([&] {
          // The replay's picture folder has to be in the configuration before the engine is built
          // from it, hence the lambda in the initializer.
          config.pictureDirectory = options.pictureDirectory;
          return std::move(config);
      }()) {
    engine_.setLightCurtainEnabled(options.pinSearch);
    engine_.setPictureRenderer(engine::pictures::modelPictureRenderer());
}

// Runs one recording through the engine and waits until it is done, so the caller gets the
// finished result although the work happens on another thread.
engine::MeasurementResult ReplayRunner::evaluate(const std::string& passageBase, int measureType) {
    engine::MeasurementResult result;
    engine_.setMeasureType(measureType);
    // The engine evaluates on its worker; the result is taken there and read here once the
    // worker is idle again. Its messages are taken there too: the worker begins every
    // evaluation with VehicleOut, before it reads a record.
    QObject scope;
    // Direct connections run on the thread that emits. That is needed here because captureThread
    // sets a thread-local pointer, which has to be the worker's. The local scope object ends both
    // connections on return, so no later signal can reach the local result and repeated calls do
    // not add up.
    QObject::connect(&engine_, &engine::Profilon::VehicleOut, &scope,
                     [log = log_] { LogCapture::captureThread(log); }, Qt::DirectConnection);
    QObject::connect(&engine_, &engine::Profilon::Evaluated, &scope,
                     [&result](const engine::MeasurementResult& r) { result = r; }, Qt::DirectConnection);
    // The limit is 24 hours, 86,400,000 ms, which still fits an int. If the recording is not
    // accepted or the wait fails, the result is filled in by hand so that it still names its
    // passage.
    if (!engine_.evaluateRecording(passageBase) || !engine_.waitForEvaluations(24 * 3600 * 1000)) {
        result.status = engine::MeasurementStatus::FileReadFailed;
        result.passageBase = passageBase;
    }
    return result;
}

// ---- a batch ------------------------------------------------------------------------------

namespace {

PassageReplay replayOne(const std::string& passageBase, const engine::StationConfig& config,
                        const ReplayOptions& options) {
    PassageReplay replayed;
    replayed.passageBase = passageBase;
    std::string folder;
    // A measure type given as an option wins over the folder's name, which is then not looked at.
    const std::optional<int> type =
        options.measureType ? options.measureType : folderMeasureType(passageBase, &folder);
    if (!type) {
        replayed.error = "folder '" + folder +
                         "' does not name a measure type (0 to 8 or 15); --measure-type sets one";
        return replayed;
    }
    replayed.measureType = *type;
    LogCapture::captureThread(&replayed.log);
    {
        ReplayRunner runner(config, options);
        runner.captureLog(&replayed.log);
        replayed.result = runner.evaluate(passageBase, *type);
    } // the engine's threads are gone before the log is handed on
    // The worker thread goes on to other passages, and this log is about to leave the function, so
    // the thread must not keep pointing at it.
    LogCapture::captureThread(nullptr);
    return replayed;
}

} // namespace

void replayPassages(const std::vector<std::string>& passages, const ReplayOptions& options,
                    const std::function<void(std::size_t, const PassageReplay&)>& done) {
    const engine::StationConfig config = engine::StationConfig::load(options.iniPath);
    // At least one worker and no more than there are passages: 0 jobs become 1, and 8 jobs for 3
    // passages become 3. An empty list still gets one worker, which returns at once.
    const std::size_t jobs = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(options.jobs, 1)), 1,
                                                     std::max<std::size_t>(passages.size(), 1));
    // Passages finished ahead of the next one to hand on are held until it comes; this many at
    // most are started ahead of it, so a slow passage does not pile up the whole batch.
    const std::size_t ahead = 4 * jobs;

    // Guards next, handed and finished between the workers and the calling thread.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::optional<PassageReplay>> finished(passages.size());
    std::size_t next = 0;   // the next passage to start
    std::size_t handed = 0; // passages handed to done so far

    LogCapture capture;
    auto work = [&] {
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock lock(mutex);
                // The end of the list is part of the condition, so that workers held back by the
                // limit also wake up and leave once the last passage has been taken.
                changed.wait(lock, [&] { return next >= passages.size() || next < handed + ahead; });
                if (next >= passages.size())
                    return;
                index = next++;
            }
            // Runs without the lock; only taking an index and storing the result are done one at a
            // time.
            PassageReplay replayed = replayOne(passages[index], config, options);
            {
                const std::lock_guard lock(mutex);
                finished[index] = std::move(replayed);
            }
            // Workers and the calling thread wait on the same variable for different things, so
            // all of them have to be woken to test their own condition.
            changed.notify_all();
        }
    };
    std::vector<std::jthread> workers;
    workers.reserve(jobs);
    for (std::size_t i = 0; i < jobs; ++i)
        workers.emplace_back(work);

    // handed is changed by this thread alone, so reading it here needs no lock.
    while (handed < passages.size()) {
        std::optional<PassageReplay> replayed;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return finished[handed].has_value(); });
            replayed = std::move(finished[handed]);
            // An optional that was moved from still counts as holding a value; the reset empties
            // the slot for good.
            finished[handed].reset();
        }
        // Called on the calling thread, one passage after the other and without the lock, so a
        // slow receiver does not keep workers from storing results.
        done(handed, *replayed);
        {
            const std::lock_guard lock(mutex);
            // Raised only after done has returned, so a slow receiver also holds back the start of
            // new passages.
            ++handed;
        }
        changed.notify_all();
    }
    workers.clear(); // joined: every worker has found nothing left to start
}

std::vector<std::string> writtenPictures(const std::string& dir, const std::string& imageName) {
    std::vector<std::string> written;
    if (dir.empty())
        return written;
    // Reports the pictures that are found on disk, side view first; a path that cannot be checked
    // counts as not written.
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
    // Compares the last five characters, so each of the engine's suffixes has to be exactly five
    // long to match.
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
    // The records of one passage share a base name, and only the first of them adds it. The list
    // keeps the order of first appearance, across the arguments too.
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
        // A walk that breaks off is reported, but the files found up to then are still used.
        if (error && problems)
            problems->push_back(argument + ": " + error.message());
        // Directory iteration has no defined order; sorting makes repeated runs replay the same
        // folder in the same order.
        std::sort(files.begin(), files.end());
        for (const std::string& file : files)
            add(file);
    }
    return passages;
}

} // namespace replay
