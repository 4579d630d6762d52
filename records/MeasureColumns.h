#pragma once

namespace records {

// Positions of the 41 MEASURE columns. For length, width, height, weight and axle distances
// the plain column holds the measured value and "_man" the standard one; for the side guards
// and the cargo box it is the other way round. Stored data depends on this assignment.
enum MeasureColumn : int {
    ColId = 0,
    ColCarNumber,
    ColCarStyle,
    ColLength,
    ColWidth,
    ColHeight,
    ColVehicleId,
    ColTime,
    ColWorker,
    ColDepartment, // the vehicle owner
    ColLineCode,
    ColPath,
    ColIsUpload,
    ColLengthMan,
    ColWidthMan,
    ColHeightMan,
    ColCapImg1,
    ColCapImg2,
    ColLeftFenderHeight,     // standard
    ColRightFenderHeight,    // standard
    ColLeftFenderHeightMan,  // measured
    ColRightFenderHeightMan, // measured
    ColCargoBoxLength,       // standard
    ColCargoBoxWidth,        // standard
    ColCargoBoxLengthMan,    // measured
    ColCargoBoxWidthMan,     // measured
    ColCapImg3,
    ColCapImg4,
    ColIsNewVehicle,
    ColHpzl,
    ColZbzlMan, // standard curb weight
    ColZbzl,    // measured curb weight
    ColAxisDis1Man,
    ColAxisDis1,
    ColAxisDis2Man,
    ColAxisDis2,
    ColAxisDis3Man,
    ColAxisDis3,
    ColAxisDis4Man,
    ColAxisDis4,
    ColCheckNo,
    MeasureColumnCount
};
static_assert(MeasureColumnCount == 41);

} // namespace records
