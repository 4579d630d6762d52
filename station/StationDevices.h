#pragma once

// The devices beside the lane that the station owns with its engine: the LED board the drivers
// read, the two cameras, the serial instruments (the light curtain the coupling pin is measured
// with, the weighing indicator, the axle-distance instrument) and the inspection network. What
// the settings say about them comes in as one value.

#include "devices/cameras/LaneCamera.h"
#include "devices/instruments/AxleDistancePoll.h"
#include "devices/instruments/LightCurtainReader.h"
#include "devices/instruments/WeightPoll.h"
#include "devices/led/LedBoard.h"
#include "devices/led/LedBoardState.h"
#include "engine/StationConfig.h"
#include "network/InspectionNetwork.h"
#include "network/GsoapServiceCall.h"
#include "station/CameraStartCheck.h"

#include <QString>

#include <functional>
#include <memory>

namespace station {

struct DeviceSettings {
    int ledType = 1;          // "LED/LEDType"
    int ledPort = 1;          // "LED/LEDPort"
    int ledBaudrate = 57600;  // "LED/LEDBaudrate"
    QString ledSdkLibrary;    // "LED/SdkLibrary": the board maker's library for type 1
    bool ledShowBoard = false; // "LED/ShowBoard": type 1 shown in a window of the station's own
    QString cameraUrl;        // "V1.0/CameraUrl": "%1" is the camera's address
    QString frontCameraAddress;
    QString rearCameraAddress;
    QString cameraUser;
    QString cameraPassword;
    network::ServiceEndpoint service;
    // "V1.0/CheckAxisDistance" at start: the axle-distance instrument is opened once, then.
    bool axleDistances = false;
    int axleDistancePort = 0;       // "V1.0/AxisDistancePort"
    int axleDistanceBaudrate = 9600; // "V1.0/AxisDistanceBaud"
};

class StationDevices {
public:
    // The SDK board tells the operator through statusLine what it could not do; the axle
    // distances are kept with the lane position the engine reads at that moment.
    // lightCurtain: the lane's (the station's), whose line the observer hears about too.
    StationDevices(const engine::StationConfig& config, const DeviceSettings& settings,
                   std::function<void(const QString&)> statusLine,
                   devices::instruments::AxleDistancePoll::LanePosition lanePosition,
                   devices::instruments::LightCurtainReader& lightCurtain);
    ~StationDevices();

    devices::LedBoard& ledBoard() { return *ledBoard_; }
    // The SDK board's state (what it shows), for a window that watches it: only where the board
    // is that window ("LED/ShowBoard" without the maker's library); null otherwise.
    devices::led::LedBoardState* ledBoardState() { return ledBoardState_.get(); }
    // Why the LED board cannot be driven, for the status line at switch-on; empty when it can.
    const QString& ledProblem() const { return ledProblem_; }
    // 0 the front camera, 1 the rear one.
    devices::LaneCamera& camera(int i) { return *cameras_[i]; }
    // The check at switch-on: one picture asked of each camera (station/CameraStartCheck.h).
    void checkCameras(CameraCheckDone done) { station::checkCameras(*cameras_[0], *cameras_[1], std::move(done)); }
    devices::instruments::LightCurtainReader& lightCurtain() { return lightCurtain_; }
    // Read while automatic weighing is on: whoever switches it on opens and starts it.
    devices::instruments::WeightPoll& weighing() { return *weighing_; }
    // Open when its measurement was on at start; a closed one reads nothing.
    devices::instruments::AxleDistancePoll& axleDistances() { return *axleDistances_; }
    network::InspectionNetwork& network() { return *network_; }
    // Told when the light curtain's or the serial LED board's line vanishes (present false) or
    // returns, with the text for the operator; from the curtain's reading thread too.
    void setLineObserver(std::function<void(bool present, const QString& text)> observer);

private:
    std::unique_ptr<devices::led::LedBoardState> ledBoardState_;
    std::unique_ptr<devices::led::LedSdk> ledSdk_;
    QString ledProblem_;
    std::unique_ptr<devices::LedBoard> ledBoard_;
    std::unique_ptr<devices::LaneCamera> cameras_[2];
    devices::instruments::LightCurtainReader& lightCurtain_;
    std::unique_ptr<devices::instruments::WeightPoll> weighing_;
    std::unique_ptr<devices::instruments::AxleDistancePoll> axleDistances_;
    std::unique_ptr<network::InspectionNetwork> network_;
};

} // namespace station
