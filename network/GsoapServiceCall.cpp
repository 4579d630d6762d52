#include "network/GsoapServiceCall.h"

#include "soapjcjkServiceSoapBindingProxy.h"

#include <string>
#include <vector>

namespace network {

namespace {

constexpr char kCategory[] = "18"; // xtlb of every message the station sends
constexpr ULONG64 kMaxReceivedBytes = 16 * 1024 * 1024;

std::optional<QByteArray> resultText(const char* text) {
    if (!text)
        return std::nullopt;
    return QByteArray(text);
}

} // namespace

struct GsoapServiceCall::Proxy {
    // The documents are UTF-8 byte strings and go out as they are; a reply's strings come back
    // as UTF-8 too. Peers that qualify the result element with the service's namespace are
    // read as well as those that do not.
    jcjkServiceSoapBindingProxy proxy{SOAP_C_UTFSTRING | SOAP_XML_IGNORENS, SOAP_C_UTFSTRING};
    // The proxy's namespace table with the service's prefix bound to the configured URI; gSOAP
    // keeps a pointer to it, so it lives as long as the proxy.
    std::vector<Namespace> namespaces;
    std::string serviceNamespace;

    void bindServiceNamespace(const QByteArray& uri) {
        if (uri.isEmpty())
            return;
        serviceNamespace = uri.toStdString();
        for (const Namespace* n = proxy.soap->namespaces; n && n->id; ++n) {
            Namespace entry = *n;
            entry.out = nullptr; // gSOAP's own, filled while it parses
            // ns1: the prefix of the service's own elements (soap/jcjkService.h).
            if (std::string(n->id) == "ns1") {
                entry.ns = serviceNamespace.c_str();
                entry.in = nullptr;
            }
            namespaces.push_back(entry);
        }
        namespaces.push_back(Namespace{nullptr, nullptr, nullptr, nullptr});
        soap_set_namespaces(proxy.soap, namespaces.data());
    }
};

GsoapServiceCall::GsoapServiceCall(ServiceEndpoint endpoint)
    : endpoint_(std::move(endpoint)), proxy_(std::make_unique<Proxy>()) {
    struct soap* soap = proxy_->proxy.soap;
    // Without these an unreachable or silent service holds the caller as long as the system
    // lets a connection wait.
    soap->connect_timeout = endpoint_.connectTimeoutSeconds;
    soap->send_timeout = endpoint_.sendTimeoutSeconds;
    soap->recv_timeout = endpoint_.receiveTimeoutSeconds;
    soap->transfer_timeout = endpoint_.sendTimeoutSeconds + endpoint_.receiveTimeoutSeconds;
    soap->recv_maxlength = kMaxReceivedBytes;
    proxy_->bindServiceNamespace(endpoint_.namespaceUri);
}

GsoapServiceCall::~GsoapServiceCall() {
    proxy_->proxy.destroy();
}

CallOutcome GsoapServiceCall::queryObjectOut(const QByteArray& jkid, const QByteArray& document) {
    auto& p = proxy_->proxy;
    p.destroy(); // the previous reply's strings go
    std::string xtlb = kCategory, serial = endpoint_.jkxlh.toStdString(), id = jkid.toStdString(),
                doc = document.toStdString();
    ns1__queryObjectOutResponse response{};
    CallOutcome out;
    out.status = p.queryObjectOut(endpoint_.url.constData(), "", xtlb.data(), serial.data(), id.data(), doc.data(),
                                  &response);
    if (out.status == SOAP_OK)
        out.result = resultText(response.queryObjectOutReturn);
    return out;
}

CallOutcome GsoapServiceCall::writeObjectOut(const QByteArray& jkid, const QByteArray& document) {
    auto& p = proxy_->proxy;
    p.destroy();
    std::string xtlb = kCategory, serial = endpoint_.jkxlh.toStdString(), id = jkid.toStdString(),
                doc = document.toStdString();
    ns1__writeObjectOutResponse response{};
    CallOutcome out;
    out.status = p.writeObjectOut(endpoint_.url.constData(), "", xtlb.data(), serial.data(), id.data(), doc.data(),
                                  &response);
    if (out.status == SOAP_OK)
        out.result = resultText(response.writeObjectOutReturn);
    return out;
}

CallOutcome GsoapServiceCall::getSerTime() {
    auto& p = proxy_->proxy;
    p.destroy();
    ns1__getSerTimeResponse response{};
    CallOutcome out;
    out.status = p.getSerTime(endpoint_.url.constData(), "", &response);
    if (out.status == SOAP_OK)
        out.result = resultText(response.getSerTimeReturn);
    return out;
}

} // namespace network
