/*
 * Carries out each exchange as one call on call_ and folds two layers of failure, the call's
 * status and the reply document, into a single result. The queries parse the reply themselves,
 * while the four sends all end in write(), which sorts the reply through fromReplyText(). Item
 * start and item end first ask the service for its clock, and nothing is written when that call
 * fails.
 */
#include "network/InspectionClient.h"

#include <QLoggingCategory>

namespace network {

Q_LOGGING_CATEGORY(lcNetwork, "profilon.network")

namespace {

// Answered only means that the document could be parsed: a code by which the service refuses a
// write arrives as Answered too, so the caller has to look at the code.
Reply fromReplyText(const std::optional<QByteArray>& text) {
    // A reply without its result element is no document at all.
    if (!text)
        return {Reply::Outcome::Unparseable, {}};
    const ServiceReply reply = parseReply(*text);
    switch (reply.form) {
    case ServiceReply::Form::Unparseable:
        return {Reply::Outcome::Unparseable, {}};
    case ServiceReply::Form::Empty:
        return {Reply::Outcome::Empty, {}};
    case ServiceReply::Form::Parsed:
        break;
    }
    return {Reply::Outcome::Answered, reply.code};
}

} // namespace

std::optional<QString> InspectionClient::queryServerTime(const QString& requester) {
    const CallOutcome out = call_.queryObjectOut("18C50", serverTimeQuery(requester));
    if (out.status != 0)
        return std::nullopt;
    if (!out.result)
        return QString();
    const ServiceReply reply = parseReply(*out.result);
    // A refused query gives the same empty text as a missing result; only a failed call gives
    // nullopt.
    if (!reply.succeeded())
        return QString();
    return reply.field(QStringLiteral("sj"));
}

VehicleQuery InspectionClient::queryVehicleData(const InspectionKeys& id) {
    VehicleQuery query;
    const CallOutcome out = call_.queryObjectOut("18R03", vehicleQuery(id));
    // Unlike in queryServerTime, a call without a result counts as not reached here.
    if (out.status != 0 || !out.result)
        return query;
    query.reached = true;
    query.reply = parseReply(*out.result);
    query.answered = query.reply.succeeded();
    // A substring match, so the item code may stand anywhere in jyxm.
    query.hasItem = query.answered && query.reply.field(QStringLiteral("jyxm")).contains(QLatin1String(kItemCode));
    return query;
}

std::optional<QString> InspectionClient::serviceTime() {
    const CallOutcome out = call_.getSerTime();
    if (out.status != 0 || !out.result)
        return std::nullopt;
    // The clock's answer is taken as plain text and does not go through parseReply.
    return QString::fromUtf8(*out.result);
}

Reply InspectionClient::write(const char* jkid, const QByteArray& document, const char* logTag) {
    const CallOutcome out = call_.writeObjectOut(jkid, document);
    // Logged before the status is checked, so that failed calls leave a line as well.
    qCDebug(lcNetwork).noquote() << logTag << out.status;
    // Any status but success is a failed call: there is no reply to read.
    if (out.status != 0)
        return {Reply::Outcome::Unreachable, {}};
    return fromReplyText(out.result);
}

Reply InspectionClient::sendItemStart(const InspectionKeys& id) {
    const auto time = serviceTime();
    // The document carries this time, so without it no write is attempted, and the outcome stays
    // distinct from an unreachable write.
    if (!time)
        return {Reply::Outcome::NoServiceTime, {}};
    return write("18C55", itemStartDocument(id, *time), "Error code:");
}

Reply InspectionClient::sendResults(const InspectionKeys& id, const ResultValues& values) {
    return write("18C81", resultDocument(id, values), "Error code:");
}

Reply InspectionClient::sendPhoto(const InspectionKeys& id, const QByteArray& pictureBase64, const QString& sentAt) {
    return write("18C63", pictureDocument(id, pictureBase64, sentAt), "updataimg:");
}

Reply InspectionClient::sendItemEnd(const InspectionKeys& id) {
    const auto time = serviceTime();
    if (!time)
        return {Reply::Outcome::NoServiceTime, {}};
    return write("18C58", itemEndDocument(id, *time), "Error code:");
}

} // namespace network
