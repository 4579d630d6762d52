#pragma once

#include <QString>

#include <array>

namespace records {

// The texts of the main window's vehicle, standard-dimension and measurement fields: what a
// record stores and what the report prints. Standard (registered) values have plain names,
// measured values end in M, as the window's widgets end in "_m".
struct FieldTexts {
    QString serialNumber;    // le_Serialnumber
    QString plateNo;         // le_plateNo
    QString plateType;       // cb_PlateNoType, "01" ... "24" or "99"
    QString vin;             // le_VIN
    QString vehicleType;     // cb_VehicleType, e.g. "H21 中型普通货车"
    QString owner;           // le_VehicleOwner
    QString checkNo;         // le_CheckNo
    bool newVehicle = false; // cb_CheckType index 1 (新车检测)

    QString length, width, height;
    QString lengthM, widthM, heightM;
    QString leftFender, rightFender;
    QString leftFenderM, rightFenderM;
    QString cargoLength, cargoWidth, cargoHeight;
    QString cargoLengthM, cargoWidthM, cargoHeightM;
    QString totalWeight, totalWeightM;
    std::array<QString, 4> axleDistances;  // le_AxisDis1 ... le_AxisDis4
    std::array<QString, 4> axleDistancesM; // le_AxisDis1_m ... le_AxisDis4_m

    bool operator==(const FieldTexts&) const = default;
};

// Saving and printing both need the vehicle identity and the main dimensions: lengths, widths
// and heights (standard and measured), plate, owner, vehicle type and VIN.
bool hasRequiredFields(const FieldTexts& f);

} // namespace records
