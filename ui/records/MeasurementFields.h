#pragma once

#include "records/FieldTexts.h"

#include <QStringList>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;
class QTextBrowser;
class QWidget;

namespace ui::records {

// The main window's widgets this page reads and writes, found by their object names. A widget
// the form lacks stays nullptr and is skipped.
struct MeasurementFields {
    QLineEdit* serialNumber = nullptr; // le_Serialnumber
    QLineEdit* plateNo = nullptr;      // le_plateNo
    QComboBox* plateType = nullptr;    // cb_PlateNoType
    QLineEdit* vin = nullptr;          // le_VIN
    QComboBox* vehicleType = nullptr;  // cb_VehicleType
    QComboBox* checkType = nullptr;    // cb_CheckType: 0 在用车检测, 1 新车检测
    QLineEdit* owner = nullptr;        // le_VehicleOwner
    QLineEdit* checkNo = nullptr;      // le_CheckNo

    QLineEdit *length = nullptr, *width = nullptr, *height = nullptr;
    QLineEdit *lengthM = nullptr, *widthM = nullptr, *heightM = nullptr;
    QLineEdit *leftFender = nullptr, *rightFender = nullptr;
    QLineEdit *leftFenderM = nullptr, *rightFenderM = nullptr;
    QLineEdit *cargoLength = nullptr, *cargoWidth = nullptr, *cargoHeight = nullptr;
    QLineEdit *cargoLengthM = nullptr, *cargoWidthM = nullptr, *cargoHeightM = nullptr;
    QLineEdit *totalWeight = nullptr, *totalWeightM = nullptr;
    std::array<QLineEdit*, 4> axleDistances{};  // le_AxisDis1 ... le_AxisDis4
    std::array<QLineEdit*, 4> axleDistancesM{}; // le_AxisDis1_m ... le_AxisDis4_m

    QLabel* frontImage = nullptr;    // widget_FrontImage
    QLabel* rearImage = nullptr;     // widget_RearImage
    QCheckBox* show3d = nullptr;     // cb_3d2d (三维轮廓)
    QTableView* table = nullptr;     // tableView
    QLineEdit* plateQuery = nullptr; // platenumberquery
    QLineEdit* vinQuery = nullptr;   // vinquery
    QLineEdit* laneQuery = nullptr;  // lanequery: one lane's line code, empty for every lane
    QDateEdit* dateStart = nullptr;  // datestart
    QDateEdit* dateEnd = nullptr;    // dateend
    QTextBrowser* report = nullptr;  // webView4Print

    static MeasurementFields find(QWidget* window);
    // Object names looked for but not found.
    QStringList missing() const;

    ::records::FieldTexts texts() const;
    // Writes a stored record into the fields (everything a record keeps; the cargo-box
    // heights have no column and are left alone).
    void show(const ::records::FieldTexts& fields) const;
    // Disables the vehicle data and standard-value fields, as a shown record is not edited.
    void lockVehicleData() const;

private:
    QStringList missing_;
};

} // namespace ui::records
