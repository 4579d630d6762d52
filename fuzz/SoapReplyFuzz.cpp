// The inspection service's reply documents: any bytes, as the result of a query or of a write,
// are parsed without a crash, a write is answered with the code the document holds exactly when
// it is one, and the service's clock text is read as a time or refused.

#include "network/InspectionClient.h"
#include "network/InspectionReply.h"
#include "network/ServiceCall.h"
#include "platform/SystemClock.h"

#include <cstdint>

namespace {

// A service that answers every call with the same result document.
class FixedReply : public network::ServiceCall {
public:
    explicit FixedReply(const QByteArray& result) : result_(result) {}
    network::CallOutcome queryObjectOut(const QByteArray&, const QByteArray&) override { return {0, result_}; }
    network::CallOutcome writeObjectOut(const QByteArray&, const QByteArray&) override { return {0, result_}; }
    network::CallOutcome getSerTime() override { return {0, result_}; }

private:
    QByteArray result_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray result(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    FixedReply service(result);
    network::InspectionClient client(service);

    const network::ServiceReply parsed = network::parseReply(result);
    const network::Reply written = client.sendResults({}, {});
    const bool answered = written.outcome == network::Reply::Outcome::Answered;
    if (answered != (parsed.form == network::ServiceReply::Form::Parsed) || (answered && written.code != parsed.code))
        __builtin_trap();

    const network::VehicleQuery query = client.queryVehicleData({});
    if (!query.reached || query.answered != parsed.succeeded() || query.reply.record != parsed.record)
        __builtin_trap();

    if (const auto time = client.queryServerTime({}))
        platform::timeFromText(*time);
    return 0;
}
