/*
 * Runs posted jobs one at a time on an owned thread. One mutex guards the queue and both flags;
 * wake_ rouses the loop, idle_ its waiters. finish() only raises a flag, and loop() leaves once
 * the queue is empty, so queued jobs still run.
 */
#include "platform/JobThread.h"

#include <chrono>

namespace platform {

JobThread::JobThread() : thread_([this] { loop(); }) {}

JobThread::~JobThread() { finish(); }

void JobThread::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (!finishing_) {
            jobs_.push_back(std::move(job));
            wake_.notify_one();
            return;
        }
    }
    job();
}

void JobThread::finish() {
    {
        std::lock_guard lock(mutex_);
        finishing_ = true;
        wake_.notify_one();
    }
    // A job may itself call finish(): a thread cannot join itself, so the join is left to a later
    // call.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

bool JobThread::waitIdle(int timeoutMs) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [this] { return jobs_.empty() && !running_; });
}

void JobThread::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return finishing_ || !jobs_.empty(); });
        if (jobs_.empty())
            break; // finishing, and nothing left to run
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        running_ = true;
        // Unlocked so that a job can post more; running_ keeps waitIdle() waiting meanwhile.
        lock.unlock();
        job();
        lock.lock();
        running_ = false;
        if (jobs_.empty())
            idle_.notify_all();
    }
    idle_.notify_all();
}

} // namespace platform
