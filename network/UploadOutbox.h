#pragma once

// Uploads kept in the station's database until the service has them: every save in
// inspection-network mode puts its payload here first, and the outcome of each attempt is
// written back. The query page lists what is not uploaded and sends it again; nothing is lost
// when the network is down at save time. The MEASURE row's upload mark follows.

#include "network/ResultUpload.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace network {

class UploadOutbox {
public:
    // connectionName: the station's database connection (empty: the default one).
    explicit UploadOutbox(QString connectionName = {});

    // Creates the table when missing; false with the error logged when the database refuses.
    bool ensureTable();

    // Keeps the payload of the record id, replacing an earlier one, as not uploaded.
    bool put(const QString& id, const UploadPayload& payload);
    // Writes an attempt's outcome: uploaded, or the failure text; marks the MEASURE row.
    bool record(const QString& id, const UploadOutcome& outcome, const QDateTime& when);

    struct Entry {
        QString id;
        bool uploaded = false;
        QString failure;
        int attempts = 0;
        QString lastAttempt;
        UploadPayload payload;
    };
    std::optional<Entry> entry(const QString& id) const;
    // The ids not uploaded, oldest first.
    QStringList pending() const;

private:
    QString connection_;
};

} // namespace network
