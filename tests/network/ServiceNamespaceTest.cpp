// The service's XML namespace is a setting: the station's requests carry the configured one
// (and the service description's when none is set), and a reply in it is read. The peer is a
// loopback HTTP server of the test's own that keeps what it was sent.

#include "network/GsoapServiceCall.h"
#include "tests/devices/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// Answers one HTTP request with a getSerTime reply whose result element is in namespace uri.
class OneReplyPeer {
public:
    explicit OneReplyPeer(std::string uri) : uri_(std::move(uri)) {
        thread_ = std::thread([this] { serve(); });
    }
    ~OneReplyPeer() {
        if (thread_.joinable())
            thread_.join();
    }
    QByteArray url() const {
        return "http://127.0.0.1:" + QByteArray::number(listening_.port()) + "/jcjklw/services/jcjkService";
    }
    // What the station sent, once the peer has answered (or given up waiting for the call).
    const std::string& request() {
        if (thread_.joinable())
            thread_.join();
        return request_;
    }

private:
    void serve() {
        const int c = listening_.accept();
        if (c < 0)
            return;
        char buffer[4096];
        std::size_t expected = std::string::npos;
        while (request_.size() < expected) {
            const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request_.append(buffer, static_cast<std::size_t>(n));
            const auto end = request_.find("\r\n\r\n");
            const auto length = request_.find("Content-Length: ");
            if (end != std::string::npos && length != std::string::npos)
                expected = end + 4 + std::stoul(request_.substr(length + 16));
        }
        const std::string body =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
            "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/"
            "\"><SOAP-ENV:Body><p:getSerTimeResponse "
            "xmlns:p=\"" +
            uri_ +
            "\"><getSerTimeReturn>2026-12-13 09:30:05</getSerTimeReturn></p:getSerTimeResponse>"
            "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
        const std::string reply =
            "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(c);
    }

    std::string uri_;
    fixture::LoopbackPort listening_{true, 1};
    std::thread thread_;
    std::string request_;
};

TEST(ServiceNamespace, requestsCarryTheConfiguredNamespaceAndItsReplyIsRead) {
    const std::string designed = "http://jcjk.service.supervision/";
    struct Case {
        const char* name;
        QByteArray setting;
        std::string expected;
    } cases[] = {
        {"not set: the service description's", QByteArray(), designed},
        {"the design's value", QByteArray(designed.c_str()), designed},
        {"a platform's own", "urn:example:lane-platform", "urn:example:lane-platform"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OneReplyPeer peer(c.expected);
        network::ServiceEndpoint endpoint;
        endpoint.url = peer.url();
        endpoint.jkxlh = "test-serial";
        endpoint.namespaceUri = c.setting;
        endpoint.connectTimeoutSeconds = endpoint.sendTimeoutSeconds =
            endpoint.receiveTimeoutSeconds = 3;
        network::GsoapServiceCall call(endpoint);
        const network::CallOutcome outcome = call.getSerTime();
        EXPECT_TRUE(outcome.result.has_value()) << "gSOAP status " << outcome.status;
        if (outcome.result) {
            EXPECT_EQ(*outcome.result, QByteArray("2026-12-13 09:30:05"));
        }
        EXPECT_NE(peer.request().find("=\"" + c.expected + "\""), std::string::npos)
            << peer.request();
        if (c.expected != designed) {
            EXPECT_EQ(peer.request().find(designed), std::string::npos) << peer.request();
        }
    }
}

} // namespace
