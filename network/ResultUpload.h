#pragma once

// The save-time upload of one measurement: the result ("18C81"); once the service accepted it,
// the outline picture ("18C63") and the end of the inspection item ("18C58"). What each step
// answered is kept, so the window can say it and the outbox can tell a finished upload from
// one to send again.

#include "network/InspectionClient.h"

#include <QJsonObject>

#include <optional>

namespace network {

// Everything an upload sends, kept whole so that sending it again sends the same.
struct UploadPayload {
    InspectionKeys keys;
    ResultValues values;
    QString picturePath; // camera 2's picture; missing is allowed

    QJsonObject toJson() const;
    static std::optional<UploadPayload> fromJson(const QJsonObject& json);
};

struct UploadOutcome {
    Reply result;
    bool pictureMissing = false;
    std::optional<Reply> picture; // sent only after the result was accepted
    std::optional<Reply> end;

    // The result, the picture (when there was one) and the end notice all accepted.
    bool complete() const;
    // Why the upload is not complete, for the outbox and the log; empty when it is.
    QString failure() const;
};

// sentAt: the picture's send time, "yyyy-MM-dd HH:mm:ss".
UploadOutcome uploadResult(InspectionClient& client, const UploadPayload& payload, const QString& sentAt);

} // namespace network
