#pragma once

#include "engine/Devices.h"
#include "engine/MirrorFilters.h"
#include "engine/PassageData.h"
#include "engine/Presence.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

namespace engine {

// Engine states.
namespace engine_state {
constexpr int Stopped = 1;
constexpr int Initialising = 2;
constexpr int Initialised = 3;
constexpr int InitialisationFailed = 4;
constexpr int Background = 5;
constexpr int BackgroundReady = 6;
constexpr int BackgroundFailed = 7;
constexpr int Waiting = 8;
constexpr int Measuring = 9;
} // namespace engine_state

// The locks the engine and its units share: each side's live data, and the passage state.
// Order where two are held: side lock first, then the shared lock.
struct EngineLocks {
    std::mutex left;
    std::mutex right;
    std::recursive_mutex shared;
};

struct EngineOptions {
    std::string iniPath = "RAZ4odevIzaruv.ini";
    // The fixed pauses of the evaluation (units finish writing, pictures settle). Off for
    // batch replay and tests.
    bool pauses = true;
    // Where the model pictures go; empty: no pictures are drawn.
    std::string pictureDirectory;
};

// Draws one model picture (side view when first) of the passage into path.
using PictureRenderer = std::function<bool(const PassageData&, bool first, const std::string& path)>;

struct EngineDevices {
    std::unique_ptr<SideScannerUnit> left;
    std::unique_ptr<SideScannerUnit> right;
    std::unique_ptr<FrontScannerUnit> front;
    std::unique_ptr<PinPositionSensor> pinSensor;
    // Disconnected units everywhere: the replay and a station without a lane.
    static EngineDevices disconnected();
};

// The measurement engine: brings the units up and down, follows a vehicle's presence,
// names and records the passage and evaluates it once the vehicle has left.
class Profilon : public QObject {
    Q_OBJECT

public:
    explicit Profilon(EngineOptions options = {}, EngineDevices devices = EngineDevices::disconnected(),
                      QObject* parent = nullptr);
    ~Profilon() override;

    // ---- operations of the main window ----
    bool initialise();
    bool shutdown();
    int systemState();
    bool buildBackground();
    bool readBackground();
    bool startMeasure();
    bool stopMeasure();
    void resetPassage();
    void setMeasureType(int n) { measureType_ = n; }
    int measureType() const { return measureType_; }
    void setBaseName(const std::string& base) { baseName_ = base; }
    const std::string& baseName() const { return baseName_; }
    void setPresence(bool now, bool before) { presence_.setPresence(now, before); }
    bool isPresent() const { return presence_.isPresent(); }
    bool wasPresent() const { return presence_.wasPresent(); }
    bool evaluatePassage();

    // Loads a stored passage's cross-sections (no filtering, no dimensions, no pictures).
    bool showStoredPassage(const std::string& recordFile);

    const ProfileList& leftProfiles() const { return passage_.leftProfiles; }
    const ProfileList& rightProfiles() const { return passage_.rightProfiles; }
    const PassageData& passage() const { return passage_; }
    std::tuple<float, float, float> dimensions() const {
        return {passage_.width, passage_.height, passage_.length};
    }
    int front2Start() const { return front2Start_; }
    int absoluteLength() const { return passage_.absoluteLength; }
    int curtainLength() const { return passage_.curtainLength; }
    int pinPosition() const { return passage_.pinPosition; }
    float speedLimit() const { return speedLimit_; }
    // The settings page changes the limit at once; the next initialise reads the ini again.
    void setSpeedLimit(float mmPerSecond) { speedLimit_ = mmPerSecond; }
    int frontDistance() const { return devices_.front ? devices_.front->distance() : 0; }
    int deviceMask() const { return deviceMask_; }

    void setLightCurtain(LightCurtain* curtain) { lightCurtain_ = curtain; }
    void setLightCurtainEnabled(bool enabled) { lightCurtainEnabled_ = enabled; }
    bool lightCurtainEnabled() const { return lightCurtainEnabled_; }
    void setPictureRenderer(PictureRenderer renderer) { renderPicture_ = std::move(renderer); }
    void setPictureDirectory(const std::string& dir) { options_.pictureDirectory = dir; }

    bool pinSensorOK() const { return pinSensorOK_; }
    bool leftOK() const { return leftOK_; }
    bool rightOK() const { return rightOK_; }
    bool frontOK() const { return frontOK_; }

    EngineLocks& locks() { return locks_; }
    SideScannerUnit& leftUnit() { return *devices_.left; }
    SideScannerUnit& rightUnit() { return *devices_.right; }
    FrontScannerUnit& frontUnit() { return *devices_.front; }

    // ---- called by the side units from their threads, with the shared lock held ----
    bool updatePresence(bool isLeft, bool objectSeen, int windowLength = PresenceTracker::kWindowLength);
    void addLiveProfile(const SideProfile& liveProfile);

signals:
    void VehicleIn();
    void VehicleOut();
    void ScanComplete(int length, int width, int height, int leftfender, int rightfender,
                      int cargoboxwidth, int cargoboxlength, std::string imagename);
    void Processing(QString info);
    // A device problem the operator must read (shown as a message box titled "提示").
    void DeviceWarning(QString text);
    void DataError();
    void FileReadFailed();
    void VehicleSpeedIsOverSpeed();

private:
    void pause(int milliseconds) const;
    void readSpeedLimit();
    void runTypeAnalysesBeforeDimensions();
    void drawPictures(const PassageData& passage);
    void reportResult();
    bool failInitialisation(bool* flag);

    EngineOptions options_;
    EngineDevices devices_;
    EngineLocks locks_;
    LightCurtain* lightCurtain_ = nullptr;
    PictureRenderer renderPicture_;

    std::atomic<int> state_{engine_state::Stopped};
    int deviceMask_ = 0;
    std::string baseName_;
    PassageData passage_;
    PresenceTracker presence_;
    // Set from the settings page while a scanner thread may be evaluating.
    std::atomic<float> speedLimit_{1389}; // mm/s
    std::atomic<int> measureType_{0};
    int front2Start_ = 30000;
    MirrorFilterSettings filterSettings_;
    std::atomic<bool> lightCurtainEnabled_{false};
    bool pinSensorInUse_ = false;
    bool pinSensorOK_ = false;
    bool leftOK_ = false;
    bool rightOK_ = false;
    bool frontOK_ = false;
};

} // namespace engine
