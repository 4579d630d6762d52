#include "engine/DisconnectedDevices.h"

#include "engine/RecordFiles.h"
#include "platform/Logging.h"

namespace engine {

bool DisconnectedSideUnit::connect(bool isLeft) {
    state_ = unit::Connected;
    qCWarning(lcEngine) << (isLeft ? "left" : "right") << "side scanner: no scanner link in this build";
    return false;
}

void DisconnectedSideUnit::setWindow(int start, int end, int rotate) {
    setup_.calibration.setEnd(end);
    setup_.calibration.setStart(start);
    setup_.calibration.setRotate(rotate);
}

bool DisconnectedSideUnit::readBackground(const std::string& path) {
    const auto file = readBackgroundFile(path);
    if (!file) {
        qCWarning(lcEngine).noquote() << "can not open the bkg file" << QString::fromStdString(path);
        setup_.backgroundReady = false;
        return false;
    }
    setup_.calibration.setEnd(file->end);
    setup_.calibration.setStart(file->start);
    setup_.background = file->ranges;
    setup_.backgroundReady = true;
    state_ = unit::BackgroundReady;
    return true;
}

bool DisconnectedFrontUnit::connect() {
    state_ = unit::Connected;
    qCWarning(lcEngine) << "front scanner: no scanner link in this build";
    return false;
}

} // namespace engine
