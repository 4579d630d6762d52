#pragma once

#include <atomic>
#include <thread>

namespace devices {

// The acquisition thread of a device unit: runs while its flag is set, and is always joined
// (never left running under an object that is going away).
class UnitThread {
public:
    ~UnitThread() { stop(); }

    template <typename Loop> void start(Loop loop) {
        stop();
        running_ = true;
        thread_ = std::thread(std::move(loop));
    }
    // Asks the loop to end at its next turn; the thread itself may call this.
    void requestStop() { running_ = false; }
    // Asks and waits for the loop to end (not from the thread itself).
    void stop() {
        requestStop();
        if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
            thread_.join();
    }
    bool isRunning() const { return running_; }
    const std::atomic<bool>& flag() const { return running_; }

private:
    std::atomic<bool> running_{false};
    std::thread thread_;
};

} // namespace devices
