/*
 * Runs the archive from a single-shot timer: its timeout calls runNow, which starts a worker, and
 * the worker posts its result to the owner's thread, where takeResult arms the timer again.
 * holdOff_ both keeps a run from starting and stops one under way.
 */
#include "records/archive/PassageArchiving.h"

#include "platform/Logging.h"
#include "settings/StoredValues.h"

#include <QSettings>

namespace records::archive {

int keepDays(const QSettings& settings) {
    bool ok = false;
    const int days = ::settings::stored(settings, ::settings::SettingId::ArchiveKeepDays).toInt(&ok);
    return ok && days > 0 ? days : 0;
}

PassageArchiving::PassageArchiving(QString datasDir, int keepDays, QObject* parent)
    : PassageArchiving(
          std::move(datasDir), keepDays, Timing{}, [] { return QDate::currentDate(); }, parent) {}

PassageArchiving::PassageArchiving(QString datasDir, int keepDays, Timing timing,
                                   std::function<QDate()> today, QObject* parent)
    : QObject(parent), datasDir_(std::move(datasDir)), keepDays_(keepDays), timing_(timing),
      today_(std::move(today)) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &PassageArchiving::runNow);
}

PassageArchiving::~PassageArchiving() {
    // Set before the join, so that a run under way ends early and the wait is short.
    holdOff_.store(true);
    if (worker_.joinable())
        worker_.join();
}

void PassageArchiving::start() {
    if (keepDays_ > 0)
        timer_.start(timing_.firstRunMs);
}

void PassageArchiving::setPassageUnderWay(bool underWay) {
    // Clearing the flag starts nothing by itself; the next timeout does.
    holdOff_.store(underWay);
}

void PassageArchiving::runNow() {
    if (holdOff_.load() || running()) {
        timer_.start(timing_.retryMs);
        return;
    }
    if (worker_.joinable())
        worker_.join(); // the last run, finished
    // Cleared before the thread exists: done afterwards, it could overwrite a quick worker's true
    // and leave running() true for good.
    finished_.store(false);
    const QDate today = today_();
    worker_ = std::jthread([this, today] {
        lowerThisThreadsPriority();
        const ArchiveRun run = archivePassages(datasDir_, today, keepDays_, holdOff_);
        // Handed to the owner's thread; dropped by Qt if the owner is gone by then.
        QMetaObject::invokeMethod(
            this, [this, run] { takeResult(run); }, Qt::QueuedConnection);
        finished_.store(true);
    });
}

void PassageArchiving::takeResult(const ArchiveRun& run) {
    for (const QString& problem : run.problems)
        qCWarning(lcRecords).noquote() << "passage archive:" << problem;
    // Counted from the end of a run: with the default timing, 60 seconds after one held off, else
    // 24 hours.
    timer_.start(run.heldOff ? timing_.retryMs : timing_.everyMs);
    emit runFinished(run);
}

} // namespace records::archive
