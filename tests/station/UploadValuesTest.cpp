// What the save-time upload tells the service, from the session's values alone.

#include "station/UploadValues.h"

#include <gtest/gtest.h>

namespace {

using station::InspectionSession;

// A truck whose length alone depends on the limits: width is 1 mm off and height 2.4 mm, so both
// pass whether the vehicle is new or in use, and newVehicle changes only the length verdict and
// the overall one that follows it.
InspectionSession measuredTruck(bool newVehicle) {
    InspectionSession s;
    s.measureType = 0;
    s.newVehicle = newVehicle;
    s.registered.length = 4600;
    s.registered.width = 1800;
    s.registered.height = 1500;
    s.registered.weight = 2450;
    s.measured.length = 4680.9; // 80 mm long: inside 2 %, outside 1 % and 50 mm
    s.measured.width = 1801;
    s.measured.height = 1502.4;
    // Set for each truck, though its text is expected only where guardsMeasured is true and the
    // type is 0. The fraction tells cutting from rounding: 612.8 must give 612, not 613.
    s.measured.leftGuard = 612.8;
    s.measured.weight = 2475;
    return s;
}

// Each expected result is a copy of inUse with only the fields changed that its case should
// change, so a new field filled in inUse reaches the other cases too.
TEST(UploadValues, sessionValuesBecomeTheServicesTextsAndVerdicts) {
    struct Case {
        const char* what;
        InspectionSession session;
        bool guardsMeasured;
        network::ResultValues expected;
    };
    // leftGuardHeight is left as constructed here; the cases without a guard height rely on that.
    network::ResultValues inUse;
    inUse.standardLength = "4600";
    inUse.standardWidth = "1800";
    inUse.standardHeight = "1500";
    inUse.standardCurbWeight = "2450";
    inUse.length = "4680"; // cut to whole millimetres, as the window shows it
    inUse.width = "1801";
    inUse.height = "1502";
    inUse.curbWeight = "2475";
    inUse.lengthVerdict = inUse.widthVerdict = inUse.heightVerdict = inUse.overallVerdict = "1";
    inUse.inspector = "admin";

    // 80.9 mm exceeds both 1 % of 4600 (46 mm) and 50 mm, so the length gets "2", and that one
    // failure is enough to turn the overall verdict to "2".
    network::ResultValues fresh = inUse;
    fresh.lengthVerdict = fresh.overallVerdict = "2";

    network::ResultValues withGuard = inUse;
    withGuard.leftGuardHeight = "612";

    InspectionSession car = measuredTruck(false);
    car.measureType = 1; // no type values: no guard height, whatever the setting
    InspectionSession unmeasured = measuredTruck(false);
    unmeasured.measured = {};
    // The half millimetre shows that a registered value keeps its fraction, while a measured one
    // is cut.
    unmeasured.registered.length = 4600.5;
    network::ResultValues nothingMeasured = inUse;
    nothingMeasured.standardLength = "4600.5";
    nothingMeasured.length = nothingMeasured.width = nothingMeasured.height = nothingMeasured.curbWeight = "";
    nothingMeasured.lengthVerdict = nothingMeasured.overallVerdict = "2"; // 0 against 4600.5

    // The last case asks for guards with nothing measured, so a guard height of 0 must leave its
    // text blank as well.
    const Case cases[] = {
        {"vehicle in use: 2 % or 100 mm", measuredTruck(false), false, inUse},
        {"new vehicle: 1 % or 50 mm", measuredTruck(true), false, fresh},
        {"guards measured on a truck", measuredTruck(false), true, withGuard},
        {"guards measured, car type", car, true, inUse},
        {"nothing measured yet", unmeasured, true, nothingMeasured},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const network::ResultValues v = station::uploadValues(c.session, "admin", c.guardsMeasured);
        EXPECT_EQ(v.standardLength, c.expected.standardLength);
        EXPECT_EQ(v.standardWidth, c.expected.standardWidth);
        EXPECT_EQ(v.standardHeight, c.expected.standardHeight);
        EXPECT_EQ(v.standardCurbWeight, c.expected.standardCurbWeight);
        EXPECT_EQ(v.length, c.expected.length);
        EXPECT_EQ(v.width, c.expected.width);
        EXPECT_EQ(v.height, c.expected.height);
        EXPECT_EQ(v.curbWeight, c.expected.curbWeight);
        EXPECT_EQ(v.lengthVerdict, c.expected.lengthVerdict);
        EXPECT_EQ(v.widthVerdict, c.expected.widthVerdict);
        EXPECT_EQ(v.heightVerdict, c.expected.heightVerdict);
        EXPECT_EQ(v.overallVerdict, c.expected.overallVerdict);
        EXPECT_EQ(v.inspector, c.expected.inspector);
        EXPECT_EQ(v.leftGuardHeight, c.expected.leftGuardHeight);
    }
}

// Zero stands for no value and becomes an empty text; a fraction and a minus sign are kept, and
// 30000 must come out in plain digits, not with an exponent.
TEST(UploadValues, serviceValueText) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0, ""}, {4600, "4600"}, {4600.5, "4600.5"}, {-12, "-12"}, {30000, "30000"}};
    for (const auto& c : cases)
        EXPECT_EQ(station::serviceValueText(c.value), QString::fromLatin1(c.text)) << c.value;
}

} // namespace
