#pragma once

// When the passage archive runs: shortly after start-up and then once a day, on a worker
// thread of its own, never while a vehicle is expected or in the lane. A passage that begins
// while it runs stops it at once (the month under way keeps its originals); it starts again a
// minute after the lane is free. Measuring never waits for it.

#include "records/archive/PassageArchiver.h"

#include <QDate>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>

class QSettings;

namespace records::archive {

// SettingId::ArchiveKeepDays: days of passages kept as files; 0 (the default, and anything not
// a positive number) keeps them all.
int keepDays(const QSettings& settings);

class PassageArchiving : public QObject {
    Q_OBJECT
public:
    struct Timing {
        int firstRunMs = 60 * 1000; // after start-up, once the lane is up
        int everyMs = 24 * 60 * 60 * 1000;
        int retryMs = 60 * 1000; // after a run held off for a passage
    };

    PassageArchiving(QString datasDir, int keepDays, QObject* parent = nullptr);
    PassageArchiving(QString datasDir, int keepDays, Timing timing, std::function<QDate()> today,
                     QObject* parent = nullptr);
    // Stops a run under way (its month keeps its originals) and waits for the worker.
    ~PassageArchiving() override;

    // Starts the schedule; nothing runs when keepDays is 0.
    void start();
    // The lane expects or measures a vehicle: no run starts, and one under way stops.
    void setPassageUnderWay(bool underWay);
    bool running() const { return worker_.joinable() && !finished_.load(); }

signals:
    void runFinished(const records::archive::ArchiveRun& run);

private:
    void runNow();
    void takeResult(const ArchiveRun& run);

    QString datasDir_;
    int keepDays_ = 0;
    Timing timing_;
    std::function<QDate()> today_;
    QTimer timer_;
    std::atomic<bool> holdOff_{false};
    std::atomic<bool> finished_{true};
    std::jthread worker_;
};

} // namespace records::archive
