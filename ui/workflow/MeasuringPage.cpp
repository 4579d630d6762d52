/*
 * Lists the page's value fields so that callers can clear, enable or lock them in one loop. Both
 * lists keep the same order, length first and the four axle distances last, so equal positions
 * hold the same quantity.
 */
#include "ui/workflow/MeasuringPage.h"

#include <QLineEdit>

namespace ui::workflow {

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
