#pragma once

// A headless live station: starts the engine against the configured scanners, builds the
// background, arms, and reports every vehicle that passes.

#include "ReplayRunner.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <string>

namespace lane {

struct LiveOptions {
    std::string iniPath = engine::kStationIniFile;
    int measureType = 0;
    int count = 0;                  // stop after this many results (0: run until interrupted)
    std::string pictureDirectory;   // empty: no model pictures
    int backgroundTimeoutMs = 60000;
};

class LiveRun : public QObject {
    Q_OBJECT

public:
    LiveRun(const LiveOptions& options, engine::EngineUnits units);
    ~LiveRun() override;

    // Brings the lane up and arms it; false (with a message on stderr) when it cannot.
    bool start();
    void shutdown();
    engine::Profilon& engine() { return *engine_; }

signals:
    // One JSON object per vehicle, in the replay command's format.
    void result(const QJsonObject& result);
    void finished(int exitCode);

private:
    void onBackgroundPoll();
    void onEvaluated(const engine::MeasurementResult& result);
    void rearm();

    LiveOptions options_;
    std::unique_ptr<engine::Profilon> engine_;
    QTimer backgroundPoll_;
    int backgroundWaitedMs_ = 0;
    int results_ = 0;
    bool stopped_ = false;
};

// The engine's configuration for the headless station: the ini file, and the pictures where
// the options put them.
engine::StationConfig liveConfig(const LiveOptions& options);

} // namespace lane
