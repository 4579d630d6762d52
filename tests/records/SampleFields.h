#pragma once

#include "records/FieldTexts.h"

namespace fixture {

// A complete truck measurement as the window would hold it.
inline records::FieldTexts sampleFields(const QString& serial = QStringLiteral("01201407090001")) {
    records::FieldTexts f;
    f.serialNumber = serial;
    f.plateNo = QStringLiteral("京C33333");
    f.plateType = QStringLiteral("01");
    f.vin = QStringLiteral("LFV2A21K0A1234567");
    f.vehicleType = QStringLiteral("H21 中型普通货车");
    f.owner = QStringLiteral("示例运输公司");
    f.checkNo = QStringLiteral("3");
    f.newVehicle = true;
    f.length = QStringLiteral("4530");
    f.width = QStringLiteral("1710");
    f.height = QStringLiteral("1516");
    f.lengthM = QStringLiteral("4500");
    f.widthM = QStringLiteral("1700");
    f.heightM = QStringLiteral("1524.5");
    f.leftFender = QStringLiteral("600");
    f.rightFender = QStringLiteral("600");
    f.leftFenderM = QStringLiteral("610");
    f.rightFenderM = QStringLiteral("602");
    f.cargoLength = QStringLiteral("3600");
    f.cargoWidth = QStringLiteral("2100");
    f.cargoHeight = QString();
    f.cargoLengthM = QStringLiteral("3569");
    f.cargoWidthM = QStringLiteral("2050");
    f.cargoHeightM = QString();
    f.totalWeight = QStringLiteral("2500");
    f.totalWeightM = QStringLiteral("2489");
    f.axleDistances = {QStringLiteral("2000"), QStringLiteral("2200"), QStringLiteral("1800"),
                       QString()};
    f.axleDistancesM = {QStringLiteral("1989"), QStringLiteral("2195"), QStringLiteral("1856"),
                        QString()};
    return f;
}

// What a store reads back of saved fields: the cargo box's height has no column, and the
// weight and axle distances are kept only when their measurement is on.
inline records::FieldTexts asStored(records::FieldTexts f, bool weighingAndAxlesOn) {
    f.cargoHeight.clear();
    f.cargoHeightM.clear();
    if (!weighingAndAxlesOn) {
        f.totalWeight.clear();
        f.totalWeightM.clear();
        f.axleDistances = {};
        f.axleDistancesM = {};
    }
    return f;
}

} // namespace fixture
