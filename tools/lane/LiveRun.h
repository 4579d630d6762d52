#pragma once

// A headless live station: starts the engine against the configured scanners, builds the
// background, arms, and reports every vehicle that passes.

#include "ReplayRunner.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

namespace lane {

struct LiveOptions {
    std::string iniPath = "RAZ4odevIzaruv.ini";
    int measureType = 0;
    int count = 0;                  // stop after this many results (0: run until interrupted)
    std::string pictureDirectory;   // empty: no model pictures
    int backgroundTimeoutMs = 60000;
};

class LiveRun : public QObject {
    Q_OBJECT

public:
    LiveRun(const LiveOptions& options, engine::EngineDevices devices);
    ~LiveRun() override;

    // Brings the lane up and arms it; false (with a message on stderr) when it cannot.
    bool start();
    void shutdown();
    engine::Profilon& engine() { return *engine_; }

signals:
    void result(const replay::PassageResult& result);
    void finished(int exitCode);

private:
    void onBackgroundPoll();
    void onVehicleOut();
    void report(replay::Status status);
    void rearm();

    LiveOptions options_;
    std::unique_ptr<engine::Profilon> engine_;
    QTimer backgroundPoll_;
    int backgroundWaitedMs_ = 0;
    replay::PassageResult current_;
    int results_ = 0;
    bool stopped_ = false;
};

} // namespace lane
