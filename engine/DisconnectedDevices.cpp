/*
 * Answers a connection attempt to an absent scanner by logging which one is missing and returning
 * false, so the caller learns of it without any link being tried.
 */
#include "engine/DisconnectedDevices.h"

#include "platform/Logging.h"

namespace engine {

bool DisconnectedSideUnit::connect(bool isLeft, const StationConfig&) {
    state_ = UnitState::Connected;
    qCWarning(lcEngine) << (isLeft ? "left" : "right") << "side scanner: no scanner in this station";
    return false;
}

bool DisconnectedFrontUnit::connect(const StationConfig&) {
    state_ = UnitState::Connected;
    qCWarning(lcEngine).noquote() << "front scanner:" << QString::fromStdString(why_);
    return false;
}

} // namespace engine
