/*
 * Passes one job at a time to the object's thread: a queued runPending() starts it, and done_ with
 * its condition variable releases the waiting caller.
 */
#include "devices/ThreadCallAnchor.h"

#include <QMetaObject>

namespace devices {

void ThreadCallAnchor::call(const std::function<void()>& job) {
    std::lock_guard caller(callerMutex_);
    {
        std::lock_guard lock(mutex_);
        // Only the address is stored; the function outlives its use because call() waits for
        // done_.
        pending_ = &job;
        done_ = false;
    }
    QMetaObject::invokeMethod(this, "runPending", Qt::QueuedConnection);
    std::unique_lock lock(mutex_);
    doneChanged_.wait(lock, [this] { return done_; });
}

void ThreadCallAnchor::runPending() {
    const std::function<void()>* job = nullptr;
    {
        std::lock_guard lock(mutex_);
        job = pending_;
        pending_ = nullptr;
    }
    if (job != nullptr)
        (*job)();
    std::lock_guard lock(mutex_);
    done_ = true;
    doneChanged_.notify_all();
}

} // namespace devices
