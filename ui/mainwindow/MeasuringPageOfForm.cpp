/*
 * Gathers pointers to the form's measuring controls into one MeasuringPage value, so that code
 * working on the page can use that struct in place of the generated form class. Pointers are
 * copied, not widgets, so setupUi() must have run on the form before, and the widgets must outlive
 * each use of the result. Single controls are filled first, then the axle arrays, and last the
 * groups built from both.
 */
#include "ui/mainwindow/MeasuringPageOfForm.h"

#include "ui_NoFramMain.h"

namespace ui::mainwindow {

ui::workflow::MeasuringPage measuringPageOf(Ui::NoFramMain& form) {
    ui::workflow::MeasuringPage p{};
    p.tb_SystemInit = form.tb_SystemInit;
    p.tb_BuildBackground = form.tb_BuildBackground;
    p.tb_Start = form.tb_Start;
    p.tb_save = form.tb_save;
    p.tb_print = form.tb_print;
    p.tb_next = form.tb_next;
    p.tb_TestOffline = form.tb_TestOffline;
    p.tb_QueryVehicleInfo = form.tb_QueryVehicleInfo;
    p.tb_FrontScaner = form.tb_FrontScaner;
    p.tb_LeftScaner = form.tb_LeftScaner;
    p.tb_RightScaner = form.tb_RightScaner;
    p.lb_InfoLabel = form.lb_InfoLabel;
    p.widget_FrontImage = form.widget_FrontImage;
    p.widget_RearImage = form.widget_RearImage;
    p.le_Serialnumber = form.le_Serialnumber;
    p.le_plateNo = form.le_plateNo;
    p.le_VIN = form.le_VIN;
    p.le_VehicleOwner = form.le_VehicleOwner;
    p.le_CheckNo = form.le_CheckNo;
    p.cb_PlateNoType = form.cb_PlateNoType;
    p.cb_VehicleType = form.cb_VehicleType;
    p.cb_CheckType = form.cb_CheckType;
    p.cb_StartAxis = form.cb_StartAxis;
    p.label_StartEndAxis = form.label_StartEndAxis;
    p.le_length = form.le_length;
    p.le_width = form.le_width;
    p.le_height = form.le_height;
    p.le_length_m = form.le_length_m;
    p.le_width_m = form.le_width_m;
    p.le_height_m = form.le_height_m;
    p.le_LeftFender = form.le_LeftFender;
    p.le_RightFender = form.le_RightFender;
    p.le_LeftFender_m = form.le_LeftFender_m;
    p.le_RightFender_m = form.le_RightFender_m;
    p.le_CargoboxLength = form.le_CargoboxLength;
    p.le_CargoboxWidth = form.le_CargoboxWidth;
    p.le_CargoboxHeight = form.le_CargoboxHeight;
    p.le_CargoboxLength_m = form.le_CargoboxLength_m;
    p.le_CargoboxWidth_m = form.le_CargoboxWidth_m;
    p.le_CargoboxHeight_m = form.le_CargoboxHeight_m;
    p.le_TotalWeight = form.le_TotalWeight;
    p.le_TotalWeight_m = form.le_TotalWeight_m;
    p.tb_GetWeight = form.tb_GetWeight;
    p.edit_Weight = form.edit_Weight;
    // The form has a separate member for each axle distance; these tables give them an index, so
    // element 0 is le_AxisDis1 and element 3 is le_AxisDis4.
    QLineEdit* const registeredAxles[4] = {form.le_AxisDis1, form.le_AxisDis2, form.le_AxisDis3,
                                           form.le_AxisDis4};
    QLineEdit* const measuredAxles[4] = {form.le_AxisDis1_m, form.le_AxisDis2_m, form.le_AxisDis3_m,
                                         form.le_AxisDis4_m};
    // Keep the order of the two tables above: index 1 joins caption_21 with le_AxisDis2 and
    // le_AxisDis2_m.
    QLabel* const axleCaptions[4] = {form.caption_20, form.caption_21, form.caption_22,
                                     form.caption_23};
    for (int i = 0; i < 4; ++i) {
        p.le_AxisDis[i] = registeredAxles[i];
        p.le_AxisDis_m[i] = measuredAxles[i];
    }
    // The groups read their fields from p, so they have to come after the assignments above; a
    // null pointer would be listed otherwise.
    p.guardGroup = {p.le_LeftFender,    p.le_RightFender, p.le_LeftFender_m,
                    p.le_RightFender_m, form.caption_14,  form.caption_15};
    p.cargoGroup = {p.le_CargoboxWidth,   p.le_CargoboxLength,   p.le_CargoboxHeight,
                    p.le_CargoboxWidth_m, p.le_CargoboxLength_m, p.le_CargoboxHeight_m,
                    form.caption_16,      form.caption_17,       form.caption_18};
    p.weightGroup = {p.le_TotalWeight, p.le_TotalWeight_m, p.tb_GetWeight, p.edit_Weight,
                     form.caption_19};
    // Appends three entries per axle distance, 12 in all: le_AxisDis1, le_AxisDis1_m and
    // caption_20 first, then le_AxisDis2 at index 3.
    for (int i = 0; i < 4; ++i)
        p.axleGroup << p.le_AxisDis[i] << p.le_AxisDis_m[i] << axleCaptions[i];
    return p;
}

} // namespace ui::mainwindow
