#pragma once

#include <QString>

namespace app {

// The running updater listens on this local port; the command tells it to take over.
inline constexpr const char* kUpdaterHost = "127.0.0.1";
inline constexpr quint16 kUpdaterPort = 6665;
inline constexpr const char* kReadyUpdateCommand = "ReadyUpdate"; // 11 bytes, no terminator

struct HandoverTarget {
    QString host = QString::fromLatin1(kUpdaterHost);
    quint16 port = kUpdaterPort;
    // A freshly started updater needs a moment before it listens, so refused connections are
    // retried until this much time has passed.
    int deadlineMs = 5000;
};

// Connects, writes kReadyUpdateCommand, waits until it has left and disconnects. Blocking (no
// event loop needed: this runs before the GUI loop starts). True when the bytes were written.
bool sendUpdateCommand(const HandoverTarget& target);

} // namespace app
