#pragma once

// The engine's own thread for evaluations: jobs run one after another, in the order they were
// posted, away from the scanner threads (which must keep reading) and the window's thread
// (which must keep painting).

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class EvaluationWorker {
public:
    EvaluationWorker();
    // Runs what is still queued, then ends the thread.
    ~EvaluationWorker();
    EvaluationWorker(const EvaluationWorker&) = delete;
    EvaluationWorker& operator=(const EvaluationWorker&) = delete;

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

} // namespace engine
