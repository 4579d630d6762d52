#pragma once

#include <QString>

namespace tools::db {

struct CopyResult {
    int copied = 0;       // MEASURE rows written to the target
    int alreadyThere = 0; // serial numbers the target has already: left as they are
    int refused = 0;      // rows the target would not take (their ids are logged)
    int outboxCopied = 0; // UPLOAD_OUTBOX entries the target did not have
    QString error;        // the copy could not run at all
};

// Copies a station's MEASURE rows (their picture paths as stored) and its upload outbox from
// the source connection into the target one. A row whose serial number the target holds is
// never written again, so running it twice copies nothing the second time.
CopyResult copyStationRecords(const QString& sourceConnection, const QString& targetConnection);

} // namespace tools::db
