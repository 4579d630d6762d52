/*
 * Passes each request through run(), which posts the exchange to the worker and queues the answer
 * back to this object's thread. The lambdas hold copies of the keys and payloads, because the
 * caller's references may be gone when the worker gets to them. The waiting count rises before an
 * exchange is posted and falls just before its callback runs.
 */
#include "network/SoapInspectionNetwork.h"

#include <QDateTime>
#include <QMetaObject>
#include <QPointer>

namespace network {

SoapInspectionNetwork::SoapInspectionNetwork(ServiceEndpoint endpoint, QObject* parent)
    : SoapInspectionNetwork([endpoint] { return std::make_unique<GsoapServiceCall>(endpoint); }, parent) {}

SoapInspectionNetwork::SoapInspectionNetwork(CallFactory makeCall, QObject* parent)
    : QObject(parent), makeCall_(std::move(makeCall)) {}

// The flag is cleared before finish(), so an exchange that has not begun by then returns at its
// first check without calling the service.
SoapInspectionNetwork::~SoapInspectionNetwork() {
    *alive_ = false;
    worker_.finish();
}

template <typename Result>
void SoapInspectionNetwork::run(std::function<Result(InspectionClient&)> exchange,
                                std::function<void(const Result&)> done) {
    emit waitingChanged(++waiting_);
    QPointer<SoapInspectionNetwork> self(this);
    auto alive = alive_;
    worker_.post([this, self, alive, exchange = std::move(exchange), done = std::move(done)] {
        if (!*alive)
            return;
        // Made at the first exchange and kept for the later ones. The factory must return an
        // object, as it is dereferenced unchecked.
        if (!call_)
            call_ = makeCall_();
        InspectionClient client(*call_);
        const Result result = exchange(client);
        // Queued, so done runs from the event loop of this object's thread and never on the
        // worker; without a running event loop no answer arrives.
        QMetaObject::invokeMethod(
            self.data(),
            [self, done, result] {
                if (!self)
                    return;
                emit self->waitingChanged(--self->waiting_);
                if (done)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}

void SoapInspectionNetwork::queryServerTime(const QString& requester, std::function<void(std::optional<QString>)> done) {
    run<std::optional<QString>>([requester](InspectionClient& c) { return c.queryServerTime(requester); },
                                [done](const std::optional<QString>& t) { done(t); });
}

void SoapInspectionNetwork::announceItemStart(const InspectionKeys& keys, std::function<void(const Reply&)> done) {
    run<Reply>([keys](InspectionClient& c) { return c.sendItemStart(keys); }, std::move(done));
}

void SoapInspectionNetwork::queryVehicle(const InspectionKeys& keys, std::function<void(const VehicleQuery&)> done) {
    run<VehicleQuery>([keys](InspectionClient& c) { return c.queryVehicleData(keys); }, std::move(done));
}

void SoapInspectionNetwork::uploadResult(const UploadPayload& payload, std::function<void(const UploadOutcome&)> done) {
    run<UploadOutcome>(
        [payload](InspectionClient& c) {
            // The send time is read when the exchange runs, so time spent in the queue does not
            // make it old. The name is qualified because the member function hides the free one.
            return network::uploadResult(c, payload,
                                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        },
        std::move(done));
}

} // namespace network
