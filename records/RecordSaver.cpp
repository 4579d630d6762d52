/*
 * Takes one measurement through a fixed order: required fields, duplicate check, picture copies,
 * database row, then the follow-up work on files. Up to the insert a step can end the save, and an
 * insert that does not store the row takes the copies back; afterwards a failed follow-up leaves
 * the save standing. The retrying variant starts again from the first step as long as the result
 * blames a lock.
 */
#include "records/RecordSaver.h"

#include "records/FrontRecordSummary.h"
#include "records/LockWait.h"
#include "records/MeasurementRecord.h"
#include "records/RecordTime.h"

#include "platform/Logging.h"

#include <QFile>

namespace records {

SaveResult saveRecord(const RecordStore& store, const SaveRequest& request) {
    SaveResult result;
    const FieldTexts& fields = request.fields;
    if (!hasRequiredFields(fields)) {
        result.status = SaveStatus::Incomplete;
        return result;
    }
    // Decided before any picture is copied; the insert checks again inside its transaction.
    // A check that failed for another reason goes on: the insert's own check decides then.
    RecordStore::ExistingRow existing = RecordStore::ExistingRow::Refuse;
    QSqlError checkError;
    switch (store.contains(fields.serialNumber, &checkError)) {
    case RecordStore::Lookup::Found:
        if (!request.confirmReplace || !request.confirmReplace()) {
            result.status = SaveStatus::Duplicate;
            return result;
        }
        existing = RecordStore::ExistingRow::Replace;
        break;
    case RecordStore::Lookup::Failed:
        if (lockedByAnother(checkError)) {
            // status still has its default, Failed; together with locked it is what makes
            // saveRecordWithin try again.
            result.locked = true;
            result.error = QStringLiteral("duplicate check failed: %1").arg(checkError.text());
            return result;
        }
        break;
    case RecordStore::Lookup::Absent:
        break;
    }

    StationIdentity station = store.firstSettingRow();
    // Just the line code is overridden; the department still comes from the SETTING row.
    if (request.lineCode)
        station.lineCode = *request.lineCode;
    const QString time = recordTimeText(request.now);
    const PicturePaths sources = livePictures(request.imageDir, request.pictureBaseName);
    const PicturePaths targets = archiveNames(request.archiveDir, archiveStamp(request.now));

    PictureArchive archive;
    const PictureArchive::Outcome pictures = archive.archive(sources, targets, request.archiveDir);
    // No rollback is needed here, as a failed archive has removed its own copies.
    if (!pictures.ok) {
        result.error = pictures.error;
        return result;
    }

    RecordContext context;
    context.time = time;
    context.worker = request.worker;
    context.lineCode = station.lineCode;
    context.passageBaseName = request.passageBaseName;
    context.pictures = pictures.stored;
    context.weighing = request.weighing;
    context.axleDistances = request.axleDistances;
    const RecordStore::InsertResult inserted = store.insert(measureRow(fields, context), existing);
    if (inserted.status != RecordStore::InsertStatus::Stored) {
        // Every attempt uses the same request.now and so the same target names. archive fails on
        // an existing target, so a retry depends on these copies being gone.
        archive.rollback();
        result.status = inserted.status == RecordStore::InsertStatus::Duplicate
                            ? SaveStatus::Duplicate
                            : SaveStatus::Failed;
        result.error = inserted.error;
        result.locked = inserted.locked;
        return result;
    }

    result.status = SaveStatus::Saved;
    result.replaced = inserted.replaced;
    result.queued = inserted.queued;
    result.flushed = inserted.flushed;
    result.recordTime = time;
    result.pictures = pictures.stored;
    // Indexes 2 and 3 are the model pictures; the camera pictures stay. An empty stored path means
    // nothing was copied, so that source is left alone.
    for (int i : {2, 3}) {
        if (!pictures.stored[i].isEmpty() && !QFile::remove(sources[i]))
            qCWarning(lcRecords) << "cannot remove model picture" << sources[i];
    }
    if (!request.passageBaseName.isEmpty()) {
        const SummaryContext summary{request.worker, station.dept, station.lineCode, time};
        result.summaryWritten = appendSummaryLine(frontRecordFile(request.passageBaseName),
                                                  frontRecordSummaryLine(fields, summary));
    }
    qCInfo(lcRecords) << (result.replaced ? "record replaced" : "record saved")
                      << fields.serialNumber;
    return result;
}

SaveResult saveRecordWithin(const RecordStore& store, const SaveRequest& request,
                            std::chrono::milliseconds bound) {
    // Once answered, the question stands for every further attempt.
    std::optional<bool> answer;
    // A copy, so that the question can be wrapped without changing the caller's request. An unset
    // confirmReplace stays unset and still means no.
    SaveRequest attemptRequest = request;
    if (request.confirmReplace)
        attemptRequest.confirmReplace = [&answer, &request] {
            if (!answer)
                answer = request.confirmReplace();
            return *answer;
        };
    SaveResult result;
    retryWhileLocked(bound, [&] {
        result = saveRecord(store, attemptRequest);
        // Saved, Duplicate, Incomplete and failures without a lock end the loop. Time spent
        // waiting for the operator's answer counts against bound too.
        return result.status == SaveStatus::Failed && result.locked;
    });
    return result;
}

} // namespace records
