#include "ui/workflow/MeasuringPage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

namespace ui::workflow {

namespace {

template <typename T> T* need(QWidget* window, const char* name) {
    T* w = window->findChild<T*>(QString::fromLatin1(name));
    if (!w)
        qFatal("measuring page: no widget %s", name);
    return w;
}

} // namespace

MeasuringPage MeasuringPage::find(QWidget* window) {
    MeasuringPage p{};
#define PAGE_WIDGET(type, name) p.name = need<type>(window, #name)
    PAGE_WIDGET(QToolButton, tb_SystemInit);
    PAGE_WIDGET(QToolButton, tb_BuildBackground);
    PAGE_WIDGET(QToolButton, tb_Start);
    PAGE_WIDGET(QToolButton, tb_save);
    PAGE_WIDGET(QToolButton, tb_print);
    PAGE_WIDGET(QToolButton, tb_next);
    PAGE_WIDGET(QToolButton, tb_TestOffline);
    PAGE_WIDGET(QToolButton, tb_QueryVehicleInfo);
    PAGE_WIDGET(QToolButton, tb_FrontScaner);
    PAGE_WIDGET(QToolButton, tb_LeftScaner);
    PAGE_WIDGET(QToolButton, tb_RightScaner);
    PAGE_WIDGET(QLabel, lb_InfoLabel);
    PAGE_WIDGET(QLabel, widget_FrontImage);
    PAGE_WIDGET(QLabel, widget_RearImage);
    PAGE_WIDGET(QLineEdit, le_Serialnumber);
    PAGE_WIDGET(QLineEdit, le_plateNo);
    PAGE_WIDGET(QLineEdit, le_VIN);
    PAGE_WIDGET(QLineEdit, le_VehicleOwner);
    PAGE_WIDGET(QLineEdit, le_CheckNo);
    PAGE_WIDGET(QComboBox, cb_PlateNoType);
    PAGE_WIDGET(QComboBox, cb_VehicleType);
    PAGE_WIDGET(QComboBox, cb_CheckType);
    PAGE_WIDGET(QComboBox, cb_StartAxis);
    PAGE_WIDGET(QLabel, label_StartEndAxis);
    PAGE_WIDGET(QLineEdit, le_length);
    PAGE_WIDGET(QLineEdit, le_width);
    PAGE_WIDGET(QLineEdit, le_height);
    PAGE_WIDGET(QLineEdit, le_length_m);
    PAGE_WIDGET(QLineEdit, le_width_m);
    PAGE_WIDGET(QLineEdit, le_height_m);
    PAGE_WIDGET(QLineEdit, le_LeftFender);
    PAGE_WIDGET(QLineEdit, le_RightFender);
    PAGE_WIDGET(QLineEdit, le_LeftFender_m);
    PAGE_WIDGET(QLineEdit, le_RightFender_m);
    PAGE_WIDGET(QLineEdit, le_CargoboxLength);
    PAGE_WIDGET(QLineEdit, le_CargoboxWidth);
    PAGE_WIDGET(QLineEdit, le_CargoboxHeight);
    PAGE_WIDGET(QLineEdit, le_CargoboxLength_m);
    PAGE_WIDGET(QLineEdit, le_CargoboxWidth_m);
    PAGE_WIDGET(QLineEdit, le_CargoboxHeight_m);
    PAGE_WIDGET(QLineEdit, le_TotalWeight);
    PAGE_WIDGET(QLineEdit, le_TotalWeight_m);
    PAGE_WIDGET(QToolButton, tb_GetWeight);
    PAGE_WIDGET(QLineEdit, edit_Weight);
#undef PAGE_WIDGET
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "le_AxisDis" + QByteArray::number(i + 1);
        p.le_AxisDis[i] = need<QLineEdit>(window, name.constData());
        p.le_AxisDis_m[i] = need<QLineEdit>(window, (name + "_m").constData());
    }
    auto caption = [window](int n) -> QWidget* {
        return need<QLabel>(window, QByteArray("caption_" + QByteArray::number(n)).constData());
    };
    p.guardGroup = {p.le_LeftFender, p.le_RightFender, p.le_LeftFender_m, p.le_RightFender_m,
                    caption(14), caption(15)};
    p.cargoGroup = {p.le_CargoboxWidth,    p.le_CargoboxLength,   p.le_CargoboxHeight,
                    p.le_CargoboxWidth_m,  p.le_CargoboxLength_m, p.le_CargoboxHeight_m,
                    caption(16),           caption(17),           caption(18)};
    p.weightGroup = {p.le_TotalWeight, p.le_TotalWeight_m, p.tb_GetWeight, p.edit_Weight, caption(19)};
    for (int i = 0; i < 4; ++i)
        p.axleGroup << p.le_AxisDis[i] << p.le_AxisDis_m[i] << caption(20 + i);
    return p;
}

QList<QLineEdit*> MeasuringPage::standardFields() const {
    return {le_length,         le_width,         le_height,         le_LeftFender,
            le_RightFender,    le_CargoboxLength, le_CargoboxWidth, le_CargoboxHeight,
            le_TotalWeight,    le_AxisDis[0],    le_AxisDis[1],     le_AxisDis[2],
            le_AxisDis[3]};
}

QList<QLineEdit*> MeasuringPage::measuredFields() const {
    return {le_length_m,         le_width_m,         le_height_m,        le_LeftFender_m,
            le_RightFender_m,    le_CargoboxLength_m, le_CargoboxWidth_m, le_CargoboxHeight_m,
            le_TotalWeight_m,    le_AxisDis_m[0],    le_AxisDis_m[1],    le_AxisDis_m[2],
            le_AxisDis_m[3]};
}

} // namespace ui::workflow
