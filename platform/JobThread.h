#pragma once

// A thread of its own for work that must not hold its caller: jobs run one after another, in
// the order they were posted. The engine evaluates its passages on one, away from the scanner
// threads (which must keep reading) and the window's thread (which must keep painting); the
// inspection network makes its exchanges on one.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class JobThread {
public:
    JobThread();
    // Runs what is still queued, then ends the thread.
    ~JobThread();
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    void post(std::function<void()> job);
    // Runs the queued jobs and ends the thread; later posts run on the caller's thread.
    void finish();
    // Waits at most timeoutMs until nothing is queued or running; true when idle.
    bool waitIdle(int timeoutMs);

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool running_ = false; // a job is being run
    bool finishing_ = false;
    std::thread thread_;
};

} // namespace platform
