#pragma once

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>

namespace ui::workflow {

// Runs steps in order on the GUI thread, each after its own pause, without blocking: the event
// loop keeps repainting while a pause runs. The design blocks the window for these pauses
// (300 ms between LED lines, 1000 ms after a stop, ...); here the order of the effects is the
// same but the window stays alive. Steps queued while others wait run after them.
class DelayedSteps : public QObject {
    Q_OBJECT
public:
    explicit DelayedSteps(QObject* parent = nullptr);

    // Queue step to run pauseMs after the previous step (or now, for 0 and an idle queue).
    void then(int pauseMs, std::function<void()> step);
    bool idle() const { return steps_.empty() && !timer_.isActive(); }

signals:
    // The queue ran empty.
    void finished();

private:
    void runDue();

    struct Step {
        int pauseMs;
        std::function<void()> run;
    };
    std::deque<Step> steps_;
    QTimer timer_;
};

} // namespace ui::workflow
