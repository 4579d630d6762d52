#pragma once

#include "records/FieldTexts.h"

#include <QSqlRecord>
#include <QString>
#include <QVariantList>

#include <array>

namespace records {

// What a saved row holds besides the window's fields.
struct RecordContext {
    QString time;                    // "yyyy-MMdd hh:mm"
    QString worker;                  // logged-in user
    QString lineCode;                // SETTING.linecode
    QString passageBaseName;         // engine base name, e.g. "Datas/0/R20261213_101010$"
    std::array<QString, 4> pictures; // CapImg1 ... CapImg4
    bool weighing = false;           // "V1.0/MeasureWeight"
    bool axleDistances = false;      // "V1.0/CheckAxisDisatnce"
};

// A row read back from MEASURE.
struct StoredRecord {
    FieldTexts fields; // cargoHeight and cargoHeightM have no column and stay empty
    QString time;      // as stored, "yyyy-MMdd hh:mm"
    QString worker;
    QString lineCode;
    QString path;
    QString isUpload;
    std::array<QString, 4> pictures;
};

inline constexpr const char* kNotUploaded = "否";

// base + "0.rec;" + base + "1.rec;" + base + "F.rec;"
QString passageFiles(const QString& passageBaseName);
// The right side record file: the path column up to its first ";".
QString rightRecordFile(const QString& path);

// The 41 values of a new row in column order. Field values are bound as the texts the window
// shows (the store gives them the column's numeric type); IsNewVehicle is a boolean; weights
// and axle distances are NULL while their measurement is switched off.
QVariantList measureRow(const FieldTexts& fields, const RecordContext& context);

// Reads a "select * from MEASURE" row by position; NULL columns give empty texts.
StoredRecord storedRecord(const QSqlRecord& row);

} // namespace records
