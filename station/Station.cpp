#include "station/Station.h"

#include "devices/LaneUnits.h"
#include "devices/link/SerialDevicePaths.h"
#include "engine/pictures/ModelPictures.h"
#include "network/UploadOutbox.h"
#include "records/LockWait.h"

namespace station {

Station::Station(engine::StationConfig config, MeasuringCycle::Options cycleOptions)
    : Station(config, cycleOptions, devices::makeLaneUnits(config)) {
    lightCurtain_ = std::make_unique<devices::instruments::LightCurtainReader>(
        engine_->config().lightCurtain, engine_->config().curtainRayBytes,
        devices::link::iniPortPaths(engine_->config().iniPath));
    engine_->setLightCurtain(lightCurtain_.get());
}

Station::Station(engine::StationConfig config, MeasuringCycle::Options cycleOptions,
                 engine::EngineUnits units)
    : engine_(std::make_unique<engine::Profilon>(std::move(config), std::move(units))),
      cycleEngine_(std::make_unique<ProfilonEngine>(*engine_)),
      cycle_(std::make_unique<MeasuringCycle>(*cycleEngine_, cycleOptions)) {
    // The two model pictures are drawn off-screen on the engine's evaluation thread.
    engine_->setPictureRenderer(engine::pictures::modelPictureRenderer());
    // The engine reports from its own threads; the cycle takes the reports on its thread.
    MeasuringCycle* cycle = cycle_.get();
    QObject::connect(engine_.get(), &engine::Profilon::VehicleIn, cycle,
                     &MeasuringCycle::vehicleEntered);
    engine::Profilon* engine = engine_.get();
    QObject::connect(engine, &engine::Profilon::Evaluated, cycle,
                     [engine, cycle](const engine::MeasurementResult& result) {
                         // Qt's event queue orders the evaluation thread's writes before this,
                         // but with a lock the thread sanitizer cannot see; the engine's own
                         // lock, which the evaluation released before handing the result on,
                         // makes that order visible to it too.
                         (void)engine->passageInProgress();
                         cycle->passageEvaluated(result);
                     });
}

Station::Station(engine::StationConfig config, MeasuringCycle::Options cycleOptions,
                 const DeviceSettings& devices, std::function<void(const QString&)> statusLine)
    : Station(config, cycleOptions) {
    engine::Profilon* engine = engine_.get();
    devices_ = std::make_unique<StationDevices>(engine_->config(), devices, std::move(statusLine),
                                                [engine] { return engine->frontDistance(); }, *lightCurtain_);
    network::UploadOutbox().ensureTable();
    recordsThread_ = std::make_unique<records::DatabaseWorker>(
        QString::fromLatin1(QSqlDatabase::defaultConnection), records::kStatementLockWait);
}

void Station::startPassageArchiving(const QString& passageRoot, int keepDays) {
    archiving_ = std::make_unique<records::archive::PassageArchiving>(passageRoot, keepDays);
    MeasuringCycle* cycle = cycle_.get();
    records::archive::PassageArchiving* archiving = archiving_.get();
    QObject::connect(cycle, &MeasuringCycle::stateChanged, archiving, [cycle, archiving](CycleState state) {
        archiving->setPassageUnderWay(state == CycleState::Armed || state == CycleState::Measuring ||
                                      cycle->passageUnderWay());
    });
    archiving_->start();
}

// The cycle goes before the engine, which shuts the units down and lets an evaluation finish.
Station::~Station() = default;

} // namespace station
