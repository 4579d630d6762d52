#pragma once

// The cameras checked when the lane is switched on: each is asked for one picture within its
// time-out, so a camera that is unplugged, wants another login or answers with something else
// is found before the first vehicle, not when its picture is missing after a measurement.

#include "devices/cameras/LaneCamera.h"

#include <QString>

#include <functional>
#include <vector>

namespace station {

// A camera that failed its check: the status a controlling host reads (station/StatusCodes.h)
// and the box the operator is shown in local control mode (titled "提示").
struct CameraFault {
    int camera = 0; // 1 front, 2 rear
    int statusCode = 0;
    QString text;
    devices::CameraCheck why = devices::CameraCheck::Ok;
};

// What the two checks come to, in the order the operator sees them. A camera without an address
// (no handle) is passed over silently for camera 1 and ends the step for camera 2, so it never
// gives a fault; any other failure does.
std::vector<CameraFault> cameraStartFaults(devices::CameraCheck front, devices::CameraCheck rear);

using CameraCheckDone = std::function<void(const std::vector<CameraFault>&)>;

// Checks both cameras at once; done is called once, when both have answered (each within its
// own time-out), on the thread the cameras answer on.
void checkCameras(devices::LaneCamera& front, devices::LaneCamera& rear, CameraCheckDone done);

} // namespace station
