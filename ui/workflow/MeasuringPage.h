#pragma once

#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace ui::workflow {

// The measuring page's widgets the window's cycle helpers work with, taken from the window's
// form (ui::mainwindow::measuringPageOf), so these helpers do not depend on the form class.
struct MeasuringPage {
    QToolButton *tb_SystemInit, *tb_BuildBackground, *tb_Start, *tb_save, *tb_print, *tb_next;
    QToolButton* tb_TestOffline;
    QToolButton* tb_QueryVehicleInfo;
    QToolButton *tb_FrontScaner, *tb_LeftScaner, *tb_RightScaner;
    QLabel* lb_InfoLabel;
    QLabel *widget_FrontImage, *widget_RearImage;

    QLineEdit *le_Serialnumber, *le_plateNo, *le_VIN, *le_VehicleOwner, *le_CheckNo;
    QComboBox *cb_PlateNoType, *cb_VehicleType, *cb_CheckType, *cb_StartAxis;
    QLabel* label_StartEndAxis;

    // Registered values and what was measured.
    QLineEdit *le_length, *le_width, *le_height;
    QLineEdit *le_length_m, *le_width_m, *le_height_m;
    QLineEdit *le_LeftFender, *le_RightFender, *le_LeftFender_m, *le_RightFender_m;
    QLineEdit *le_CargoboxLength, *le_CargoboxWidth, *le_CargoboxHeight;
    QLineEdit *le_CargoboxLength_m, *le_CargoboxWidth_m, *le_CargoboxHeight_m;
    QLineEdit *le_TotalWeight, *le_TotalWeight_m;
    QLineEdit *le_AxisDis[4], *le_AxisDis_m[4];
    QToolButton* tb_GetWeight;
    QLineEdit* edit_Weight; // the weighing indicator's live weight

    // The field groups shown or hidden together: the fields and their captions.
    QList<QWidget*> guardGroup, cargoGroup, weightGroup, axleGroup;

    // Every registered (standard) value field, and every measured one.
    QList<QLineEdit*> standardFields() const;
    QList<QLineEdit*> measuredFields() const;
};

} // namespace ui::workflow
