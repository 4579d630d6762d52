#pragma once

#include <poll.h>

#include <algorithm>

namespace devices::link {

// Waits at most timeoutMs for a descriptor to have bytes to read, or to have hung up or failed
// (the next read tells which). A signal ends the wait early with false; the caller asks again,
// as after a time-out.
inline bool waitReadable(int fd, int timeoutMs) {
    if (fd < 0)
        return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, std::max(0, timeoutMs)) <= 0)
        return false;
    return (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

} // namespace devices::link
