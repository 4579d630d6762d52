#pragma once

// A headless live station: switches the configured lane on, builds the background, arms, and
// reports every vehicle that passes, through the station's measuring cycle.

#include "ReplayRunner.h"
#include "station/Station.h"

#include <QObject>

#include <string>

namespace lane {

struct LiveOptions {
    std::string iniPath = settings::kStationIniFile;
    int measureType = 0;
    // A trailer's coupling pin searched in the light curtain's record ([CML] in the ini).
    bool pinSearch = false;
    // The vehicle type's entry ("K33 轿车"), when one was named: its measure type is used.
    QString vehicleType;
    // The registered values the vehicles are judged against (none: not judged).
    station::VehicleValues registered;
    int count = 0;                // stop after this many results (0: run until interrupted)
    std::string pictureDirectory; // empty: no model pictures
    int backgroundTimeoutMs = 60000;
};

class LiveRun : public QObject {
    Q_OBJECT

public:
    explicit LiveRun(const LiveOptions& options);
    ~LiveRun() override;

    // Brings the lane up and starts its background; false (with a message on stderr) when the
    // lane does not come up.
    bool start();
    void shutdown();

signals:
    // One JSON object per vehicle, in the replay command's format.
    void result(const QJsonObject& result);
    void finished(int exitCode);

private:
    void onBackgroundFinished(station::CycleOutcome outcome);
    void onPassageFinished(station::CycleOutcome outcome);
    void armForTheNextVehicle();

    LiveOptions options_;
    station::Station station_;
    int results_ = 0;
    bool stopped_ = false;
};

// The engine's configuration for the headless station: the ini file, and the pictures where
// the options put them.
engine::StationConfig liveConfig(const LiveOptions& options);

} // namespace lane
