#pragma once

// The service reached through the generated proxy `jcjkServiceSoapBindingProxy`: every call
// names the endpoint, an empty SOAPAction and category "18", and ends within its time-outs.
// One object serves one thread at a time.

#include "network/ServiceCall.h"

#include <memory>

namespace network {

struct ServiceEndpoint {
    QByteArray url;              // "V1.0/Endpoint"
    QByteArray jkxlh;            // "V1.0/Jkxlh": the interface serial number
    // "V1.0/ServiceNamespace": the XML namespace of the service's operations; empty keeps the
    // one the service description names.
    QByteArray namespaceUri;
    int connectTimeoutSeconds = 5;
    int sendTimeoutSeconds = 10;
    int receiveTimeoutSeconds = 10;
};

class GsoapServiceCall : public ServiceCall {
public:
    explicit GsoapServiceCall(ServiceEndpoint endpoint);
    ~GsoapServiceCall() override;

    CallOutcome queryObjectOut(const QByteArray& jkid, const QByteArray& document) override;
    CallOutcome writeObjectOut(const QByteArray& jkid, const QByteArray& document) override;
    CallOutcome getSerTime() override;

private:
    struct Proxy;
    ServiceEndpoint endpoint_;
    std::unique_ptr<Proxy> proxy_;
};

} // namespace network
