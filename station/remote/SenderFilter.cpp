/*
 * Decides whether a sender is the controlling host by comparing addresses in one canonical form,
 * and remembers refused senders so that the caller can log the first refusal alone.
 */
#include "station/remote/SenderFilter.h"

#include <QHostAddress>

namespace station::remote {

namespace {

// "127.0.0.1" and "::ffff:127.0.0.1" are the same sender.
QString canonical(const QString& address) {
    QHostAddress parsed(address.trimmed());
    if (parsed.isNull())
        return address.trimmed();
    bool ok = false;
    const quint32 v4 = parsed.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : parsed.toString();
}

} // namespace

SenderFilter::SenderFilter(QString controllerAddress)
    : controller_(canonical(controllerAddress)) {}

SenderFilter::Verdict SenderFilter::check(const QString& senderAddress) {
    const QString sender = canonical(senderAddress);
    // With an empty controller address nobody is accepted, not even a sender whose text is empty
    // too.
    if (!controller_.isEmpty() && sender == controller_)
        return Verdict::Accepted;
    if (logged_.contains(sender) || logged_.size() >= kRememberedSenders)
        return Verdict::RefusedAgain;
    logged_.insert(sender);
    return Verdict::RefusedFirstTime;
}

} // namespace station::remote
