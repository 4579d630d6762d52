/*
 * Delivers the update command over a short TCP connection with blocking socket calls. The deadline
 * bounds the connection attempts; each later wait for writing gets the full deadlineMs again.
 */
#include "app/UpdaterHandover.h"

#include "platform/Logging.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

namespace app {
namespace {

constexpr int kRetryPauseMs = 100;

bool connectWithin(QTcpSocket& socket, const HandoverTarget& target, QDeadlineTimer deadline) {
    for (;;) {
        socket.connectToHost(QHostAddress(target.host), target.port);
        // At least 1 ms, so a spent deadline still allows a brief attempt and -1, which Qt takes
        // as no timeout, is not passed.
        const int wait = static_cast<int>(qMax<qint64>(1, deadline.remainingTime()));
        if (socket.waitForConnected(wait))
            return true;
        qCDebug(lcApp) << "updater not reachable yet:" << socket.errorString();
        // Returns the socket to the unconnected state, which the next connectToHost() needs.
        socket.abort();
        // With 80 ms left, the 100 ms pause would outlast the deadline, so it gives up now.
        if (deadline.remainingTime() <= kRetryPauseMs)
            return false;
        QThread::msleep(kRetryPauseMs);
    }
}

} // namespace

bool sendUpdateCommand(const HandoverTarget& target) {
    QTcpSocket socket;
    if (!connectWithin(socket, target, QDeadlineTimer(target.deadlineMs))) {
        qCWarning(lcApp) << "cannot reach the updater at" << target.host << target.port;
        return false;
    }
    const QByteArray command(kReadyUpdateCommand);
    if (socket.write(command) != command.size()) {
        qCWarning(lcApp) << "cannot write to the updater:" << socket.errorString();
        return false;
    }
    // write() only fills Qt's buffer; without an event loop these waits push the bytes out.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(target.deadlineMs)) {
            qCWarning(lcApp) << "update command not delivered:" << socket.errorString();
            return false;
        }
    }
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return true;
}

} // namespace app
