/*
 * Maps each camera check result to a fixed English text; the literals need no freeing.
 */
#include "devices/cameras/LaneCamera.h"

namespace devices {

const char* cameraCheckName(CameraCheck check) {
    switch (check) {
    case CameraCheck::Ok:
        return "ok";
    case CameraCheck::NotConfigured:
        return "no usable address";
    case CameraCheck::NoAnswer:
        return "no answer within the time-out";
    case CameraCheck::LoginRefused:
        return "login refused";
    case CameraCheck::NotAPicture:
        return "answer is not a picture";
    }
    // Only a value outside the enumeration gets here.
    return "?";
}

} // namespace devices
