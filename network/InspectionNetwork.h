#pragma once

// The inspection-supervision service as the measuring cycle uses it: the service's clock and
// the start of the inspection item. Every call answers through its callback on the caller's
// thread, within the link's time-outs, so the window never waits on the network; a station
// without the service gets "cannot connect".

#include "network/InspectionMessages.h"
#include "network/Reply.h"
#include "network/ResultUpload.h"

#include <QString>

#include <functional>
#include <optional>

namespace network {

class InspectionNetwork {
public:
    virtual ~InspectionNetwork() = default;

    // The service's time as "yyyy-MM-dd hh:mm:ss"; nullopt when the call failed, an empty text
    // when the reply was unusable.
    virtual void queryServerTime(const QString& requester,
                                 std::function<void(std::optional<QString> time)> done) = 0;
    virtual void announceItemStart(const InspectionKeys& keys, std::function<void(const Reply&)> done) = 0;
    // "18R03": the registered vehicle and whether it has the item "M1".
    virtual void queryVehicle(const InspectionKeys& keys, std::function<void(const VehicleQuery&)> done) = 0;
    // The save-time upload: result, picture and end of the item.
    virtual void uploadResult(const UploadPayload& payload, std::function<void(const UploadOutcome&)> done) = 0;
};

// A station without the service: every call answers at once as if the service could not be
// reached, and what was asked is kept for whoever wants to see it.
class UnreachableInspectionNetwork : public InspectionNetwork {
public:
    void queryServerTime(const QString& requester, std::function<void(std::optional<QString>)> done) override;
    void announceItemStart(const InspectionKeys& keys, std::function<void(const Reply&)> done) override;
    void queryVehicle(const InspectionKeys& keys, std::function<void(const VehicleQuery&)> done) override;
    void uploadResult(const UploadPayload& payload, std::function<void(const UploadOutcome&)> done) override;

    int calls() const { return calls_; }

private:
    int calls_ = 0;
};

} // namespace network
