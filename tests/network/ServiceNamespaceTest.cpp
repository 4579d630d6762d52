// The service's XML namespace is a setting: the station's requests carry the configured one
// (and the service description's when none is set), and a reply in it is read. The peer is a
// loopback HTTP server of the test's own that keeps what it was sent.

#include "network/GsoapServiceCall.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

// Answers one HTTP request with a getSerTime reply whose result element is in namespace uri.
class OneReplyPeer {
public:
    explicit OneReplyPeer(std::string uri) : uri_(std::move(uri)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        ::listen(fd_, 1);
        thread_ = std::thread([this] { serve(); });
    }
    ~OneReplyPeer() {
        ::shutdown(fd_, SHUT_RDWR);
        if (thread_.joinable())
            thread_.join();
        ::close(fd_);
    }
    QByteArray url() const {
        return "http://127.0.0.1:" + QByteArray::number(port_) + "/jcjklw/services/jcjkService";
    }
    // What the station sent, once the peer has answered (or given up).
    const std::string& request() {
        if (thread_.joinable()) {
            ::shutdown(fd_, SHUT_RDWR); // a call that never came ends the wait for it
            thread_.join();
        }
        return request_;
    }

private:
    void serve() {
        const int c = ::accept(fd_, nullptr, nullptr);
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
    int fd_ = -1;
    int port_ = 0;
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
