#pragma once

// The station without a window: the engine with the lane's units, the pictures it draws, the
// measuring cycle that drives it and, where the front end has them, the devices beside the lane,
// built from the station's configuration and settings, and the records it keeps (the process's
// database connection, opened at start-up). A front end builds a Station and talks to its cycle;
// it builds no device and calls no engine operation itself.

#include "engine/Profilon.h"
#include "station/MeasuringCycle.h"
#include "station/ProfilonEngine.h"
#include "station/StationDevices.h"
#include "records/DatabaseWorker.h"
#include "records/RecordStore.h"
#include "records/archive/PassageArchiving.h"

#include <memory>

namespace station {

class Station {
public:
    // The units of the lane the configuration describes (devices' factory).
    Station(engine::StationConfig config, MeasuringCycle::Options cycleOptions);
    // Units of the caller's own, such as a test's.
    Station(engine::StationConfig config, MeasuringCycle::Options cycleOptions,
            engine::EngineUnits units);
    // With the devices beside the lane; statusLine is where the devices tell the operator what
    // went wrong.
    Station(engine::StationConfig config, MeasuringCycle::Options cycleOptions,
            const DeviceSettings& devices, std::function<void(const QString&)> statusLine);
    ~Station();

    MeasuringCycle& cycle() { return *cycle_; }
    // The engine's reports (signals) and read-only state; its operations belong to the cycle.
    engine::Profilon& engine() { return *engine_; }
    // Null for a station built without its devices (the headless station).
    StationDevices* devices() { return devices_.get(); }
    // The lane's light curtain, read while a passage needs it (the cycle says when); null for
    // a station on units of the caller's own.
    devices::instruments::LightCurtainReader* lightCurtain() { return lightCurtain_.get(); }
    // The measurement records, over the process's database connection.
    const records::RecordStore& recordStore() const { return recordStore_; }
    // The thread on which the records, and the uploads the inspection service has not
    // confirmed yet, are saved and read, so that a database another program holds locked never
    // holds the caller. Null, as the devices are, for a station built without them.
    records::DatabaseWorker* recordsThread() { return recordsThread_.get(); }
    // Moves the passages under passageRoot older than keepDays ("Archive/KeepDays"; 0 keeps
    // everything) into monthly archives, at start-up and once a day, off this thread and never
    // while a vehicle is expected or its passage is evaluated.
    void startPassageArchiving(const QString& passageRoot, int keepDays);

private:
    // Declared first, so that the engine, which reads the light curtain, goes before them.
    std::unique_ptr<devices::instruments::LightCurtainReader> lightCurtain_;
    std::unique_ptr<StationDevices> devices_;
    std::unique_ptr<engine::Profilon> engine_;
    std::unique_ptr<ProfilonEngine> cycleEngine_;
    std::unique_ptr<MeasuringCycle> cycle_;
    records::RecordStore recordStore_;
    std::unique_ptr<records::archive::PassageArchiving> archiving_;
    std::unique_ptr<records::DatabaseWorker> recordsThread_;
};

} // namespace station
