#pragma once

// What the measuring cycle asks of the inspection service on the window: its clock when the
// lane is switched on, and its consent before a vehicle's item starts (inspection-network
// mode). The answers come later, on this thread; the window stays usable while they are awaited.

#include "network/InspectionNetwork.h"
#include "platform/TimedateClock.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class JobThread;
}

namespace ui::workflow {

class ServiceExchanges : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QString&)> status;
        std::function<QString()> currentStatus;
        std::function<void(const char* title, const QString& text)> message;
        // The station's own address, which the inspection network is asked from.
        std::function<QString()> localAddress;
        // Sets the computer clock from the service's time ("yyyy-MM-dd hh:mm:ss"), and says how
        // that went; unset: the clock is left alone. Called on a thread of its own: asking the
        // system's time service may wait for its time-out.
        std::function<platform::ClockAttempt(const QString&)> setClockFromText;
        // The inspection's keys for the network's messages.
        std::function<network::InspectionKeys()> inspectionKeys;
    };

    ServiceExchanges(network::InspectionNetwork& network, Hooks hooks, QObject* parent = nullptr);
    // Waits for a clock setting under way (bounded by the time service's time-out).
    ~ServiceExchanges() override;

    // Switching on takes the service's clock as the computer's. The devices do not wait for
    // it: the answer may take the network's time-outs, and the clock is set when it comes,
    // away from this thread; what stood in the way reaches the status line afterwards.
    void takeServiceClock();
    // The service hears of the inspection item before the lane is armed: accepted runs when
    // it agrees, refused (after the operator was told) when it does not.
    void announceItemStart(std::function<void()> accepted, std::function<void()> refused);

private:
    void clockAnswered(const std::optional<QString>& time);
    void clockSettled(const QString& time, const platform::ClockAttempt& attempt);

    network::InspectionNetwork& network_;
    Hooks hooks_;
    // Made at the first clock setting; last, so that it ends (and delivers nothing more) before
    // anything else of this object goes.
    std::unique_ptr<platform::JobThread> clockThread_;
};

} // namespace ui::workflow
