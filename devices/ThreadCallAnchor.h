#pragma once

#include <QObject>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace devices {

// Runs calls on the thread this object lives on and waits for them: the context of a sensor
// that must be created, used and destroyed on its own event-loop thread.
//
// The call travels through Qt's event queue, but the job itself is handed over under a mutex of
// our own: what the caller wrote before the call is ordered before the job, and the job's
// writes before the return, in a way the thread sanitizer can follow (Qt's queue and
// semaphores wait on futexes it cannot see).
class ThreadCallAnchor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // From any other thread than this object's; the object's thread must run its event loop.
    void call(const std::function<void()>& job);

private slots:
    void runPending();

private:
    std::mutex callerMutex_; // one call at a time
    std::mutex mutex_;
    std::condition_variable doneChanged_;
    const std::function<void()>* pending_ = nullptr;
    bool done_ = false;
};

} // namespace devices
