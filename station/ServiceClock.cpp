#include "station/ServiceClock.h"

#include "platform/SystemClock.h"

#include "station/StationLog.h"

namespace station {

bool setClockFromServiceTime(const QString& text) {
    const auto time = platform::timeFromText(text);
    if (!time)
        return false;
    switch (platform::setSystemClock(*time)) {
    case platform::ClockSetting::Set:
        qCInfo(lcStation).noquote() << "computer clock set from the inspection service:" << text;
        return true;
    case platform::ClockSetting::AlreadyRight:
        return true;
    case platform::ClockSetting::NotPermitted: {
        static bool told = false;
        if (!told)
            qCWarning(lcStation) << "the computer clock cannot be set: this user lacks the right (CAP_SYS_TIME)";
        told = true;
        return false;
    }
    case platform::ClockSetting::Failed:
        break;
    }
    return false;
}

} // namespace station
