#pragma once

// The station's exchanges with the inspection service, one complete request and reply each,
// over any ServiceCall: the clock query, the vehicle query and the four writes with the texts
// the operator sees when they fail. Synchronous: the caller decides which thread waits.

#include "network/InspectionMessages.h"
#include "network/InspectionReply.h"
#include "network/Reply.h"
#include "network/ServiceCall.h"

#include <optional>

namespace network {

// The "18R03" answer: the record as the service sent it, and whether it names the item "M1".
struct VehicleQuery {
    bool reached = false;  // the call went through and a reply came back
    bool answered = false; // code "1": the record below is the vehicle's
    bool hasItem = false;  // its jyxm names "M1"
    ServiceReply reply;

    bool found() const { return answered && hasItem; }
};

class InspectionClient {
public:
    explicit InspectionClient(ServiceCall& call) : call_(call) {}

    // The service time of "18C50"; nullopt when the call failed, empty when the reply was unusable.
    std::optional<QString> queryServerTime(const QString& requester);
    VehicleQuery queryVehicleData(const InspectionKeys& id);
    Reply sendItemStart(const InspectionKeys& id);
    Reply sendResults(const InspectionKeys& id, const ResultValues& values);
    Reply sendPhoto(const InspectionKeys& id, const QByteArray& pictureBase64, const QString& sentAt);
    Reply sendItemEnd(const InspectionKeys& id);

private:
    std::optional<QString> serviceTime();
    Reply write(const char* jkid, const QByteArray& document, const char* logTag);

    ServiceCall& call_;
};

} // namespace network
