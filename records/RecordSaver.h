#pragma once

#include "records/FieldTexts.h"
#include "records/PictureArchive.h"
#include "records/RecordStore.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace records {

struct SaveRequest {
    FieldTexts fields;
    QDateTime now;           // local time of the save: record time and picture stamp
    QString worker;          // logged-in user
    QString passageBaseName; // engine base name; its "F.rec" takes the summary line
    QString pictureBaseName; // model pictures "<name>_1.jpg", "<name>_2.jpg"
    QString imageDir;        // live pictures ("V1.0/ImagePath")
    QString archiveDir;      // archived pictures ("V1.0/ArchivePath")
    // The station's own line code for MEASURE.linecode and the summary line, when its records
    // are on a site's server (whose SETTING row every lane shares); unset: the SETTING row's.
    std::optional<QString> lineCode;
    bool weighing = false;
    bool axleDistances = false;
    // Asked when the serial number is stored already (the inspection network keeps one serial
    // number for an inspection, so a vehicle measured again comes back with it): true replaces
    // the stored row, false or unset keeps it and writes nothing.
    std::function<bool()> confirmReplace;
};

enum class SaveStatus {
    Saved,
    Incomplete, // a required field is empty: nothing written
    Duplicate,  // the serial number is stored and was not to be replaced: nothing written
    Failed,     // pictures or insert failed: nothing written, archived copies removed, a row
                // that was to be replaced still stored
};

struct SaveResult {
    SaveStatus status = SaveStatus::Failed;
    QString recordTime;    // "yyyy-MMdd hh:mm", set when saved
    PicturePaths pictures; // CapImg1 ... CapImg4 as stored
    bool summaryWritten = false;
    bool replaced = false; // the row took the place of a stored one of the same serial number
    bool queued = false;   // the record server was away: the row waits in the local queue
    int flushed = 0;       // saves that waited in the local queue, written to the server first
    QString error;
    bool locked = false;   // Failed because another connection held the database locked
};

// Saves a measurement all or nothing: the archived pictures and the MEASURE row exist
// together or not at all. Only after the row is stored are the model pictures' sources
// removed and the summary line appended to the passage's front record. A replaced row goes in
// the insert's transaction; its archived pictures stay on disk (another record's pictures are
// never deleted by a save).
//
// A duplicate check that meets a lock held elsewhere ends the save at once (Failed, locked):
// every later statement would only wait out the same lock.
SaveResult saveRecord(const RecordStore& store, const SaveRequest& request);

// saveRecord, tried again while another connection holds the database locked, until bound has
// passed; nothing is written by an attempt that met the lock. A question asked through
// confirmReplace is asked once at the most.
SaveResult saveRecordWithin(const RecordStore& store, const SaveRequest& request,
                            std::chrono::milliseconds bound);

} // namespace records
