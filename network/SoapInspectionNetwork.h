#pragma once

// The inspection network as the window uses it: every exchange runs on a thread of its own, one
// after another, and its answer comes back on the thread that owns this object (the window's),
// so the window keeps painting while the service is asked. Each exchange ends within the
// endpoint's time-outs.

#include "network/GsoapServiceCall.h"
#include "network/InspectionNetwork.h"

#include "platform/JobThread.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

namespace network {

class SoapInspectionNetwork : public QObject, public InspectionNetwork {
    Q_OBJECT
public:
    using CallFactory = std::function<std::unique_ptr<ServiceCall>()>;

    explicit SoapInspectionNetwork(ServiceEndpoint endpoint, QObject* parent = nullptr);
    // Tests hand in their own service.
    explicit SoapInspectionNetwork(CallFactory makeCall, QObject* parent = nullptr);
    // Waits for the exchanges already asked for (each bounded by its time-outs); their answers
    // are not delivered any more.
    ~SoapInspectionNetwork() override;

    void queryServerTime(const QString& requester, std::function<void(std::optional<QString>)> done) override;
    void announceItemStart(const InspectionKeys& keys, std::function<void(const Reply&)> done) override;
    void queryVehicle(const InspectionKeys& keys, std::function<void(const VehicleQuery&)> done) override;
    void uploadResult(const UploadPayload& payload, std::function<void(const UploadOutcome&)> done) override;

    // Exchanges asked for and not yet answered.
    int waiting() const { return waiting_; }

signals:
    // The number of exchanges waiting changed (the window shows that it waits).
    void waitingChanged(int waiting);

private:
    template <typename Result>
    void run(std::function<Result(InspectionClient&)> exchange, std::function<void(const Result&)> done);

    CallFactory makeCall_;
    std::unique_ptr<ServiceCall> call_; // made and used on the worker only
    std::atomic<int> waiting_{0};
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
    platform::JobThread worker_; // last: ends before the members it uses
};

} // namespace network
