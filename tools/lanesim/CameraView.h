#pragma once

// What the simulated lane cameras see: a side view of the lane with the vehicle in it, drawn
// from the vehicle's own boxes, with its plate at the end the camera faces. Needs a
// QGuiApplication (the text is drawn with the system's fonts).

#include "tools/lanesim/LaneScanner.h"

#include <QImage>
#include <QString>

#include <optional>

namespace lanesim {

enum class CameraSide { Front, Rear };

struct CameraScene {
    std::optional<VehiclePlacement> vehicle; // none: the empty lane
    QString code;                            // the vehicle's type code
    QString plate;                           // the plate text shown on the vehicle
};

// The picture is 640 x 360; the lane from 0 to laneLength mm runs across it.
QImage renderCameraView(CameraSide side, const CameraScene& scene, double laneLength);

// The plate the simulator gives the n-th vehicle it drives, e.g. "京A10003".
QString simulatedPlate(int vehicleNumber);

} // namespace lanesim
