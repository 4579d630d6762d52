/*
 * Puts two questions to the inspection network and turns the replies into status text, a clock
 * setting or a caller's callback. A time answer goes from the network's reply to a worker thread,
 * where the setter may block, and comes back as a queued call, so the status hooks are not called
 * from the worker. Network replies check a QPointer first, so one that arrives after this object
 * is gone does nothing.
 */
#include "ui/workflow/ServiceExchanges.h"

#include "platform/JobThread.h"
#include "platform/SystemClock.h"
#include "ui/workflow/WorkflowLog.h"
#include "ui/workflow/WorkflowTexts.h"

#include <QDateTime>
#include <QPointer>

#include <cstdlib>

namespace ui::workflow {

ServiceExchanges::ServiceExchanges(network::InspectionNetwork& network, Hooks hooks, QObject* parent)
    : QObject(parent), network_(network), hooks_(std::move(hooks)) {}

// Defined here because deleting the unique_ptr needs the complete JobThread, which the header only
// declares.
ServiceExchanges::~ServiceExchanges() = default;

void ServiceExchanges::takeServiceClock() {
    const QString requester = hooks_.localAddress ? hooks_.localAddress() : QString();
    QPointer<ServiceExchanges> self(this);
    network_.queryServerTime(requester, [self](std::optional<QString> time) {
        if (self)
            self->clockAnswered(time);
    });
}

void ServiceExchanges::clockAnswered(const std::optional<QString>& time) {
    if (!time) {
        qCInfo(lcWorkflow) << "clock not synchronised: the inspection network did not answer";
        return;
    }
    if (!hooks_.setClockFromText) {
        clockSettled(*time, {});
        return;
    }
    if (!clockThread_)
        clockThread_ = std::make_unique<platform::JobThread>();
    // The thread ends before this object's QObject part, so the reply can always be posted to
    // it; a reply still queued when the object goes is dropped with it.
    clockThread_->post([this, set = hooks_.setClockFromText, text = *time] {
        // The setter and the text were copied into the job, so it does not read hooks_ from the
        // worker thread.
        const platform::ClockAttempt attempt = set(text);
        QMetaObject::invokeMethod(
            this, [this, text, attempt] { clockSettled(text, attempt); }, Qt::QueuedConnection);
    });
}

void ServiceExchanges::clockSettled(const QString& time, const platform::ClockAttempt& attempt) {
    if (attempt.setting == platform::ClockSetting::Set || attempt.setting == platform::ClockSetting::AlreadyRight)
        return;
    const QString why = attempt.why;
    qCInfo(lcWorkflow) << "clock not set from the inspection network's time" << time << why;
    // The operator is told why the clock was not set, and sees how far it is off.
    QString note = why.isEmpty() ? QString() : QString::fromUtf8(text::kClockNotSet).arg(why);
    if (const auto service = platform::timeFromText(time)) {
        // Positive when the service is ahead: 10:00:00 here against 10:00:05 there gives 5.
        // Differences of -1, 0 or 1 are left out of the note.
        const qint64 seconds = QDateTime::currentDateTime().secsTo(*service);
        if (std::llabs(seconds) >= 2)
            note += QString::fromUtf8(text::kClockDifference).arg(seconds);
    }
    // Appended to the text already shown, so that text stays readable; an empty note leaves the
    // line alone.
    if (!note.isEmpty())
        hooks_.status(hooks_.currentStatus() + note);
}

// A reply runs one of the two callbacks, or neither if this object is gone. Both are called
// unchecked, so neither may be empty.
void ServiceExchanges::announceItemStart(std::function<void()> accepted, std::function<void()> refused) {
    const network::InspectionKeys keys = hooks_.inspectionKeys ? hooks_.inspectionKeys() : network::InspectionKeys{};
    hooks_.status(QString::fromUtf8(text::kWaitingForService));
    QPointer<ServiceExchanges> self(this);
    network_.announceItemStart(keys, [self, accepted = std::move(accepted),
                                      refused = std::move(refused)](const network::Reply& reply) {
        if (!self)
            return;
        if (!reply.accepted()) {
            qCWarning(lcWorkflow).noquote() << "start of the inspection item refused:" << reply.text();
            self->hooks_.message(text::kStartTitle, QString::fromUtf8(text::kNetworkStartFailed));
            self->hooks_.status(QString::fromUtf8(text::kNetworkStartFailed));
            refused();
            return;
        }
        accepted();
    });
}

} // namespace ui::workflow
