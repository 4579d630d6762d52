#include "ui/workflow/DelayedSteps.h"

namespace ui::workflow {

DelayedSteps::DelayedSteps(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &DelayedSteps::runDue);
}

void DelayedSteps::then(int pauseMs, std::function<void()> step) {
    const bool wasIdle = idle();
    steps_.push_back({pauseMs, std::move(step)});
    if (!wasIdle)
        return;
    if (pauseMs <= 0)
        runDue();
    else
        timer_.start(pauseMs);
}

void DelayedSteps::runDue() {
    // Run the front step, then every following step without a pause; stop at the next pause.
    while (!steps_.empty()) {
        Step step = std::move(steps_.front());
        steps_.pop_front();
        step.run();
        if (steps_.empty())
            break;
        if (steps_.front().pauseMs > 0) {
            timer_.start(steps_.front().pauseMs);
            steps_.front().pauseMs = 0;
            return;
        }
    }
    emit finished();
}

} // namespace ui::workflow
