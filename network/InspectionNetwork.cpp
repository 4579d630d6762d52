/*
 * Counts each request and answers it inside the call itself, so the callback has run before the
 * caller's next statement; done must therefore hold a function.
 */
#include "network/InspectionNetwork.h"

namespace network {

void UnreachableInspectionNetwork::queryServerTime(const QString&, std::function<void(std::optional<QString>)> done) {
    ++calls_;
    done(std::nullopt);
}

void UnreachableInspectionNetwork::announceItemStart(const InspectionKeys&, std::function<void(const Reply&)> done) {
    ++calls_;
    done(Reply{Reply::Outcome::Unreachable, {}});
}

void UnreachableInspectionNetwork::queryVehicle(const InspectionKeys&, std::function<void(const VehicleQuery&)> done) {
    ++calls_;
    done(VehicleQuery{});
}

void UnreachableInspectionNetwork::uploadResult(const UploadPayload&, std::function<void(const UploadOutcome&)> done) {
    ++calls_;
    // The default result is Unreachable, so failure() of this outcome reads "18C81: 不能连接服务器".
    done(UploadOutcome{});
}

} // namespace network
