/*
 * A signal's byte travels through a process-wide socket pair to a notifier in the event loop,
 * which emits stopRequested(). The pair is at file scope because a signal handler receives no
 * object.
 */
#include "tools/lanesim/StopSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lanesim {
namespace {

// [0] written by the handler, [1] read by the event loop.
int stopPipe[2] = {-1, -1};

// write() may change errno, which the interrupted code might be about to read, so it is restored.
void onStopSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(stopPipe[0], &byte, 1);
    errno = saved;
}

} // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {}

StopSignals::~StopSignals() {
    if (stopPipe[0] < 0)
        return;
    // The handlers go first, so no later signal writes to a closed descriptor; the notifier goes
    // before the descriptor it watches.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    notifier_.reset();
    ::close(stopPipe[0]);
    ::close(stopPipe[1]);
    stopPipe[0] = stopPipe[1] = -1;
}

bool StopSignals::install() {
    if (stopPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, stopPipe) != 0)
        return false;
    // A burst of signals must not block the handler once the pair is full.
    ::fcntl(stopPipe[0], F_SETFL, O_NONBLOCK);
    ::fcntl(stopPipe[1], F_SETFL, O_NONBLOCK);
    notifier_ = std::make_unique<QSocketNotifier>(stopPipe[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &StopSignals::readable);

    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

// Up to 16 queued signals are merged into one stop request.
void StopSignals::readable() {
    char bytes[16];
    [[maybe_unused]] const auto read = ::read(stopPipe[1], bytes, sizeof bytes);
    emit stopRequested();
}

} // namespace lanesim
