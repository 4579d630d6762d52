/*
 * Converts between the window's field texts and a MEASURE row, in both directions by column
 * position. measureRow fills all 41 columns for storing and storedRecord reads them back, so a
 * change to one mapping needs the same change in the other. Weights and axle distances are stored
 * as NULL when they were not part of the check, while other empty texts are stored as empty. The
 * helpers at the end of this path also build and split the list of a passage's record files.
 */
#include "records/MeasurementRecord.h"

#include "records/MeasureColumns.h"

#include <QVariant>

namespace records {
namespace {

// A null that still carries the string type, so the column is bound as text.
QVariant nullText() {
    return QVariant(QMetaType::fromType<QString>());
}

// An empty field is stored as an empty text, never as NULL: NULL means "not measured".
QVariant fieldText(const QString& text) {
    // A default-made QString is null and would be bound as NULL, so it is exchanged for a text
    // that is empty but not null.
    return text.isNull() ? QVariant(QString::fromLatin1("", 0)) : QVariant(text);
}

QVariant optionalText(bool enabled, const QString& text) {
    return enabled ? fieldText(text) : nullText();
}

// NULL gives a null QString and a stored empty text an empty one; isEmpty() is true for both, and
// only isNull() tells them apart.
QString text(const QSqlRecord& row, int column) {
    const QVariant v = row.value(column);
    return v.isNull() ? QString() : v.toString();
}

} // namespace

// A base of "P1" gives "P10.rec;P11.rec;P1F.rec;". The last name is the one frontRecordFile
// builds, so the two must stay alike.
QString passageFiles(const QString& base) {
    return base + QStringLiteral("0.rec;") + base + QStringLiteral("1.rec;") + base +
           QStringLiteral("F.rec;");
}

// Takes the part before the first semicolon, "P10.rec" in the example above; a path without one
// comes back whole.
QString rightRecordFile(const QString& path) {
    return path.section(QLatin1Char(';'), 0, 0);
}

QVariantList measureRow(const FieldTexts& f, const RecordContext& c) {
    QVariantList row(MeasureColumnCount);
    row[ColId] = fieldText(f.serialNumber);
    row[ColCarNumber] = fieldText(f.plateNo);
    row[ColCarStyle] = fieldText(f.vehicleType);
    row[ColLength] = fieldText(f.lengthM);
    row[ColWidth] = fieldText(f.widthM);
    row[ColHeight] = fieldText(f.heightM);
    row[ColVehicleId] = fieldText(f.vin);
    row[ColTime] = fieldText(c.time);
    row[ColWorker] = fieldText(c.worker);
    row[ColDepartment] = fieldText(f.owner);
    row[ColLineCode] = fieldText(c.lineCode);
    row[ColPath] = passageFiles(c.passageBaseName);
    row[ColIsUpload] = QString::fromUtf8(kNotUploaded);
    row[ColLengthMan] = fieldText(f.length);
    row[ColWidthMan] = fieldText(f.width);
    row[ColHeightMan] = fieldText(f.height);
    row[ColCapImg1] = fieldText(c.pictures[0]);
    row[ColCapImg2] = fieldText(c.pictures[1]);
    // From here to the cargo box the plain columns take the standard values, the reverse of
    // length, width and height. Exchanging them would misread the rows already stored.
    row[ColLeftFenderHeight] = fieldText(f.leftFender);
    row[ColRightFenderHeight] = fieldText(f.rightFender);
    row[ColLeftFenderHeightMan] = fieldText(f.leftFenderM);
    row[ColRightFenderHeightMan] = fieldText(f.rightFenderM);
    row[ColCargoBoxLength] = fieldText(f.cargoLength);
    row[ColCargoBoxWidth] = fieldText(f.cargoWidth);
    row[ColCargoBoxLengthMan] = fieldText(f.cargoLengthM);
    row[ColCargoBoxWidthMan] = fieldText(f.cargoWidthM);
    row[ColCapImg3] = fieldText(c.pictures[2]);
    row[ColCapImg4] = fieldText(c.pictures[3]);
    // Stored as a bool rather than a text, and read back with toBool().
    row[ColIsNewVehicle] = f.newVehicle;
    row[ColHpzl] = fieldText(f.plateType);
    // When nothing was weighed both columns become NULL, even if the fields still hold texts.
    row[ColZbzlMan] = optionalText(c.weighing, f.totalWeight);
    row[ColZbzl] = optionalText(c.weighing, f.totalWeightM);
    for (int i = 0; i < 4; ++i) {
        // Standard and measured columns alternate, so each axle distance moves on by two: i = 3
        // gives ColAxisDis4Man and ColAxisDis4.
        row[ColAxisDis1Man + 2 * i] = optionalText(c.axleDistances, f.axleDistances[i]);
        row[ColAxisDis1 + 2 * i] = optionalText(c.axleDistances, f.axleDistancesM[i]);
    }
    row[ColCheckNo] = fieldText(f.checkNo);
    return row;
}

// The row must have its columns in MeasureColumn order, as "select * from MEASURE" is expected to
// give them; names are not looked at.
StoredRecord storedRecord(const QSqlRecord& row) {
    StoredRecord r;
    FieldTexts& f = r.fields;
    f.serialNumber = text(row, ColId);
    f.plateNo = text(row, ColCarNumber);
    f.vehicleType = text(row, ColCarStyle);
    f.lengthM = text(row, ColLength);
    f.widthM = text(row, ColWidth);
    f.heightM = text(row, ColHeight);
    f.vin = text(row, ColVehicleId);
    r.time = text(row, ColTime);
    r.worker = text(row, ColWorker);
    f.owner = text(row, ColDepartment);
    r.lineCode = text(row, ColLineCode);
    r.path = text(row, ColPath);
    r.isUpload = text(row, ColIsUpload);
    f.length = text(row, ColLengthMan);
    f.width = text(row, ColWidthMan);
    f.height = text(row, ColHeightMan);
    // The four pictures lie in two pairs of columns, 16 and 17, then 26 and 27, so they cannot be
    // read by counting on from the first.
    r.pictures = {text(row, ColCapImg1), text(row, ColCapImg2), text(row, ColCapImg3),
                  text(row, ColCapImg4)};
    f.leftFender = text(row, ColLeftFenderHeight);
    f.rightFender = text(row, ColRightFenderHeight);
    f.leftFenderM = text(row, ColLeftFenderHeightMan);
    f.rightFenderM = text(row, ColRightFenderHeightMan);
    // The cargo box height has no column, so cargoHeight and cargoHeightM stay empty in a record
    // read back.
    f.cargoLength = text(row, ColCargoBoxLength);
    f.cargoWidth = text(row, ColCargoBoxWidth);
    f.cargoLengthM = text(row, ColCargoBoxLengthMan);
    f.cargoWidthM = text(row, ColCargoBoxWidthMan);
    f.newVehicle = row.value(ColIsNewVehicle).toBool();
    // A value stored as "01 " comes back as "01", so it still equals the two-character code.
    f.plateType = text(row, ColHpzl).trimmed();
    f.totalWeight = text(row, ColZbzlMan);
    f.totalWeightM = text(row, ColZbzl);
    // Must use the same step of two as measureRow; NULL distances come back as null texts.
    for (int i = 0; i < 4; ++i) {
        f.axleDistances[i] = text(row, ColAxisDis1Man + 2 * i);
        f.axleDistancesM[i] = text(row, ColAxisDis1 + 2 * i);
    }
    f.checkNo = text(row, ColCheckNo);
    return r;
}

} // namespace records
