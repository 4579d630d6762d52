// scripts/test runs the suite in a network namespace whose only interface is loopback, so that no
// test can send anything to a site's devices. This test checks that guard from inside: when the
// script says the namespace is there, a private or public address is unreachable at once and
// loopback still works. A connect to an outside address is tried only after the interface list
// has shown that nothing but loopback exists here, so the test itself never sends off the machine.

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool insideLoopbackNamespace() {
    const char* said = std::getenv("PROFILON_NETWORK_NAMESPACE");
    return said && std::string(said) == "loopback-only";
}

// The interfaces of this process's network namespace (not /sys/class/net, which shows the
// machine's as long as /sys is not mounted anew).
std::vector<std::string> interfaceNames() {
    std::vector<std::string> names;
    if (struct if_nameindex* list = if_nameindex()) {
        for (struct if_nameindex* i = list; i->if_index != 0; ++i)
            names.emplace_back(i->if_name);
        if_freenameindex(list);
    }
    return names;
}

// errno of a blocking TCP connect to address:port (0 when it connected).
int connectError(const char* address, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return errno;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, address, &a.sin_addr);
    const int result = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    const int error = result == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

class LoopbackOnlyNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!insideLoopbackNamespace())
            GTEST_SKIP() << "not run by scripts/test inside its loopback-only network namespace";
        ASSERT_EQ(interfaceNames(), std::vector<std::string>{"lo"})
            << "scripts/test said the namespace has loopback only";
    }
};

TEST_F(LoopbackOnlyNetworkTest, outsideAddresses_areUnreachableAtOnce) {
    // The station's own defaults (cameras, scanners, the SICK sensor), other private ranges and a
    // documentation address standing for the internet.
    for (const char* address :
         {"192.168.1.31", "192.168.60.3", "192.168.0.18", "10.0.0.1", "172.16.0.1", "203.0.113.7"}) {
        EXPECT_EQ(connectError(address, 80), ENETUNREACH) << address;
    }
}

TEST_F(LoopbackOnlyNetworkTest, loopback_stillCarriesConnections) {
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(server, 1), 0);
    socklen_t len = sizeof a;
    ::getsockname(server, reinterpret_cast<sockaddr*>(&a), &len);
    EXPECT_EQ(connectError("127.0.0.1", ntohs(a.sin_port)), 0);
    ::close(server);
}

} // namespace
