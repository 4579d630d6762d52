#pragma once

// The three operations of the inspection service the station calls, as one replaceable seam:
// the gSOAP proxy in the station and the command-line check, a scripted fake in tests.

#include <QByteArray>

#include <optional>

namespace network {

struct CallOutcome {
    int status = 0;                   // the SOAP runtime's status: 0 success, else a failure
    std::optional<QByteArray> result; // UTF-8; none when the reply held no result element
};

class ServiceCall {
public:
    virtual ~ServiceCall() = default;
    virtual CallOutcome queryObjectOut(const QByteArray& jkid, const QByteArray& document) = 0;
    virtual CallOutcome writeObjectOut(const QByteArray& jkid, const QByteArray& document) = 0;
    virtual CallOutcome getSerTime() = 0;
};

} // namespace network
