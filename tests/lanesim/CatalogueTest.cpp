/*
 * Checks the dimensions computeTruth derives from a vehicle's boxes, and the JSON catalogue that
 * such boxes are loaded from. Small hand-made box lists come first, each arranged so that a wrong
 * choice of boxes would give a different number. The same function is then run on vehicles of the
 * shipped catalogue, against plausible ranges and against values worked out by hand. The last part
 * feeds faulty JSON to the loader and expects a refusal whose text names the fault. Lengths are in
 * millimetres, with x across the vehicle, y up from the ground and z back from its front.
 */
#include "tools/lanesim/Catalogue.h"
#include "tests/lanesim/LaneFixture.h"
#include "tools/lanesim/VehicleModel.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace lanesim {
namespace {

// Puts the extents behind the role for easier reading and fills in the motor part, so that a box
// of the trailer has to say so explicitly.
Box box(BoxRole role, Extent x, Extent y, Extent z, VehiclePart part = VehiclePart::Motor) {
    return {x, y, z, role, part};
}

// ---- truth from boxes ----------------------------------------------------------------------

TEST(TruthTest, mainDimensions_spanAllBoxesButMirrorsAreNotWidth) {
    const std::vector<Box> boxes{
        box(BoxRole::Cab, {-1200, 1200}, {500, 3000}, {0, 2000}),
        box(BoxRole::Body, {-1250, 1250}, {1000, 3600}, {2200, 8000}),
        box(BoxRole::Mirror, {1250, 1500}, {1800, 2200}, {100, 300}),
        box(BoxRole::Mirror, {-1500, -1250}, {1800, 2200}, {100, 300}),
    };
    // Counting the mirrors would give a width of 3000 instead of 2500. The lowest box starts at y
    // 500, so a height of 3600 shows that it is taken from the ground; the span of the boxes alone
    // would be 3100.
    const VehicleTruth truth = computeTruth(boxes);
    EXPECT_EQ(truth.length, 8000);
    EXPECT_EQ(truth.width, 2500);
    EXPECT_EQ(truth.height, 3600);
    // These values are optional and stay unset when no box has the role they come from, which is
    // different from a measured zero.
    EXPECT_FALSE(truth.guardTop || truth.sideBoardTop || truth.floorHeight || truth.pinOffset ||
                 truth.cargoBoxWidth || truth.cargoBoxLength || truth.trailerLength);
}

// The left and right boxes differ in height on purpose, so that taking the first one, the last one
// or a mean could not pass for taking the higher.
TEST(TruthTest, guardsSideBoardsAndCoupling) {
    const std::vector<Box> boxes{
        box(BoxRole::Body, {-1250, 1250}, {1000, 3000}, {0, 6000}),
        box(BoxRole::Guard, {1200, 1230}, {400, 650}, {2000, 4000}),
        box(BoxRole::Guard, {-1230, -1200}, {420, 700}, {2000, 4000}),
        box(BoxRole::CargoFloor, {-1250, 1250}, {1150, 1300}, {2500, 6000}),
        box(BoxRole::CargoWall, {1200, 1250}, {1300, 2100}, {2500, 6000}),
        box(BoxRole::CargoWall, {-1250, -1200}, {1300, 2150}, {2500, 6000}),
        box(BoxRole::CargoWall, {-1200, 1200}, {1300, 2600}, {2500, 2560}), // headboard: not a side board
        box(BoxRole::Coupling, {-450, 450}, {1050, 1200}, {3700, 4500}),
    };
    // The headboard reaches 2600, above both side walls; if it counted, the board height would be
    // 1300 instead of 850. The pin lies at (3700 + 4500) / 2 = 4100, counted from the vehicle's
    // front.
    const VehicleTruth truth = computeTruth(boxes);
    EXPECT_EQ(truth.guardTop, 700);      // the higher guard
    EXPECT_EQ(truth.sideBoardTop, 2150); // the higher side wall
    EXPECT_EQ(truth.sideBoardHeight, 2150 - 1300);
    EXPECT_EQ(truth.pinOffset, 4100);    // the coupling's middle
}

// The side walls are 70 and 60 thick, so the inner width has to come from both inner faces: 1180 +
// 1190 = 2370. Doubling one side would give 2360 or 2380.
TEST(TruthTest, cargoBox_innerWidthAndLengthBetweenWalls) {
    const std::vector<Box> boxes{
        box(BoxRole::Cab, {-1200, 1200}, {500, 3000}, {0, 2000}),
        box(BoxRole::CargoFloor, {-1250, 1250}, {1100, 1300}, {2300, 8300}),
        box(BoxRole::CargoWall, {1180, 1250}, {1300, 2100}, {2300, 8300}),
        box(BoxRole::CargoWall, {-1250, -1190}, {1300, 2100}, {2300, 8300}),
        box(BoxRole::CargoWall, {-1180, 1180}, {1300, 2300}, {2300, 2360}), // headboard
        box(BoxRole::CargoWall, {-1180, 1180}, {1300, 2100}, {8250, 8300}), // tailgate
    };
    const VehicleTruth truth = computeTruth(boxes);
    EXPECT_EQ(truth.floorHeight, 1300);
    EXPECT_EQ(truth.cargoBoxWidth, 1180 - -1190);
    // The inner length runs from the back of the headboard to the front of the tailgate, 5890,
    // while the outer length takes in both walls, 6000.
    EXPECT_EQ(truth.cargoBoxLength, 8250 - 2360);
    EXPECT_EQ(truth.cargoBoxOuterLength, 8300 - 2300);
}

// The tractor's chassis reaches back to 6000 and so overlaps the trailer, which starts at 2700.
// Boxes must therefore be told apart by their part and not by their position.
TEST(TruthTest, trailer_measuredOverTrailerBoxesOnly) {
    const std::vector<Box> boxes{
        box(BoxRole::Cab, {-1240, 1240}, {600, 3300}, {0, 2300}),
        box(BoxRole::Chassis, {-450, 450}, {600, 1100}, {200, 6000}),
        box(BoxRole::TrailerBody, {-1275, 1275}, {1300, 4000}, {2700, 16300}, VehiclePart::Trailer),
        box(BoxRole::Wheel, {1000, 1280}, {0, 1050}, {12000, 13000}, VehiclePart::Trailer),
    };
    const VehicleTruth truth = computeTruth(boxes);
    EXPECT_EQ(truth.length, 16300);
    EXPECT_EQ(truth.trailerLength, 13600);
    // The right edge is the wheel's and the left edge the body's, which makes 2555: the width is
    // the span between the outermost faces, not twice the larger one.
    EXPECT_EQ(truth.trailerWidth, 1275 + 1280);
    EXPECT_EQ(truth.trailerHeight, 4000);
}

// ---- the shipped catalogue -------------------------------------------------------------------

struct ShippedCase {
    const char* code;
    int measureType;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const ShippedCase& c, std::ostream* os) {
    *os << c.code;
}

class ShippedCatalogueTest : public ::testing::TestWithParam<ShippedCase> {};

// A wide net for typing errors in the catalogue: the ranges are the same for all the codes, from
// car to semitrailer, and exact values are left to the tests below.
TEST_P(ShippedCatalogueTest, vehicleHasMeasureTypeAndPlausibleTruth) {
    const VehicleModel& vehicle = testing::shippedVehicle(GetParam().code);
    EXPECT_EQ(vehicle.measureType, GetParam().measureType);
    const VehicleTruth truth = computeTruth(vehicle.boxes);
    EXPECT_GE(truth.length, 4000);
    EXPECT_LE(truth.length, 16500); // longest legal semitrailer combination
    EXPECT_GE(truth.width, 1600);
    EXPECT_LE(truth.width, 2550);
    EXPECT_GE(truth.height, 1400);
    EXPECT_LE(truth.height, 4200); // the lane measures up to 4.2 m
    // The trailer's length stands for the whole group of trailer values, so its height is read
    // without a check of its own. The length must be strictly smaller, as the tractor adds to it,
    // whereas the trailer may well be the tallest part.
    if (truth.trailerLength) {
        EXPECT_LT(*truth.trailerLength, truth.length);
        EXPECT_LE(*truth.trailerHeight, truth.height);
    }
}

// The code becomes the test's name, so it must be unique in this list and consist of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Codes, ShippedCatalogueTest,
                         ::testing::Values(ShippedCase{"K33", 1}, ShippedCase{"K31", 2},
                                           ShippedCase{"K11", 6}, ShippedCase{"H11", 0},
                                           ShippedCase{"H12", 0}, ShippedCase{"H17", 8},
                                           ShippedCase{"B18", 3}, ShippedCase{"B14", 4},
                                           ShippedCase{"G17", 5}, ShippedCase{"B15", 15}),
                         [](const auto& info) { return std::string(info.param.code); });

// H11 by hand from its entry: cab front at 0, tailgate ending at 9000; 2500-wide cargo box under
// mirrors reaching 1480; cab roof 3150; guards topping at 680; floor top 1300; side walls' inner
// faces at +-1200; headboard ending at 2560, tailgate starting at 8940.
TEST(ShippedTruthTest, openCargoTruck_truthFromItsBoxes) {
    const VehicleTruth truth = computeTruth(testing::shippedVehicle("H11").boxes);
    EXPECT_EQ(truth.length, 9000);
    // The mirrors would make it 2960 if they counted.
    EXPECT_EQ(truth.width, 2500);
    EXPECT_EQ(truth.height, 3150);
    EXPECT_EQ(truth.guardTop, 680);
    EXPECT_EQ(truth.sideBoardHeight, 2100 - 1300);
    EXPECT_EQ(truth.floorHeight, 1300);
    EXPECT_EQ(truth.cargoBoxWidth, 2400);
    // From the headboard's end to the tailgate's start: 8940 - 2560.
    EXPECT_EQ(truth.cargoBoxLength, 6380);
    EXPECT_EQ(truth.cargoBoxOuterLength, 6500);
    EXPECT_FALSE(truth.trailerLength);
}

// The stake trailer shares its tractor and deck with B14 as units placed at z 0 and 2700.
TEST(ShippedTruthTest, sharedUnits_placedAtTheirPartOffset) {
    const VehicleTruth flatbed = computeTruth(testing::shippedVehicle("B14").boxes);
    const VehicleTruth stake = computeTruth(testing::shippedVehicle("G17").boxes);
    EXPECT_EQ(flatbed.length, 2700 + 13000);
    EXPECT_EQ(flatbed.trailerLength, 13000);
    EXPECT_EQ(flatbed.floorHeight, 1500);
    // Compared with the flatbed instead of with numbers, so a change to the shared units has to
    // reach both vehicles alike.
    EXPECT_EQ(stake.length, flatbed.length);
    EXPECT_EQ(stake.floorHeight, flatbed.floorHeight);
    // The walls at the two ends take 60 mm each from the deck, which leaves 12880.
    EXPECT_EQ(stake.cargoBoxLength, 13000 - 60 - 60);
    EXPECT_EQ(stake.trailerHeight, 3900);
}

// ---- refused catalogues ----------------------------------------------------------------------

struct BadCatalogue {
    const char* name;
    const char* json;
    const char* message; // part of the error
};

void PrintTo(const BadCatalogue& c, std::ostream* os) {
    *os << c.name;
}

class BadCatalogueTest : public ::testing::TestWithParam<BadCatalogue> {};

TEST_P(BadCatalogueTest, refusedWithMessage) {
    // The text is matched in part, so the loader may add where the fault lies, but must keep the
    // words given in the case.
    std::string error;
    EXPECT_FALSE(Catalogue::fromJson(GetParam().json, &error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Builds one vehicle by joining string literals, so code and boxes must be literals or macros that
// expand to them; the type is written as a bare number and turned into text by the preprocessor.
// Commas inside the literals do not split the arguments.
#define VEHICLE(code, type, boxes)                                                                 \
    "{\"code\":\"" code "\",\"measureType\":" #type                                                \
    ",\"parts\":[{\"part\":\"motor\",\"boxes\":[" boxes "]}]}"
// A box that is valid in itself, with its front at z 0, so a case that uses it is refused for the
// fault it is named after.
#define BODY "{\"role\":\"body\",\"x\":[-900,900],\"y\":[200,1400],\"z\":[0,4000]}"

// Measure type 9 is refused although the shipped catalogue uses 15, so the permitted types are not
// a plain range up to a maximum. The unknown unit is written out in full because the macro can
// only produce parts made of boxes.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCatalogueTest,
    ::testing::Values(
        BadCatalogue{"notJson", "{\"vehicles\": [", "not JSON"},
        BadCatalogue{"noVehicles", "{}", "no \"vehicles\""},
        BadCatalogue{"unknownRole",
                     "{\"vehicles\":[" VEHICLE(
                         "X1", 0, "{\"role\":\"wing\",\"x\":[0,1],\"y\":[0,1],\"z\":[0,1]}") "]}",
                     "unknown role \"wing\""},
        BadCatalogue{"emptyExtent",
                     "{\"vehicles\":[" VEHICLE(
                         "X1", 0, "{\"role\":\"body\",\"x\":[5,5],\"y\":[0,1],\"z\":[0,1]}") "]}",
                     "min < max"},
        BadCatalogue{"belowGround",
                     "{\"vehicles\":[" VEHICLE(
                         "X1", 0, "{\"role\":\"body\",\"x\":[0,1],\"y\":[-5,1],\"z\":[0,1]}") "]}",
                     "below the ground"},
        BadCatalogue{"frontNotAtZero",
                     "{\"vehicles\":[" VEHICLE(
                         "X1", 0, "{\"role\":\"body\",\"x\":[0,1],\"y\":[0,1],\"z\":[50,90]}") "]}",
                     "front face must lie at z = 0"},
        BadCatalogue{
            "pairAcrossCentre",
            "{\"vehicles\":[" VEHICLE(
                "X1", 0,
                "{\"role\":\"wheel\",\"x\":[-1,1],\"y\":[0,1],\"z\":[0,1],\"pair\":true}") "]}",
            "one side of the centre line"},
        BadCatalogue{"badMeasureType", "{\"vehicles\":[" VEHICLE("X1", 9, BODY) "]}",
                     "measureType"},
        BadCatalogue{"duplicateCode",
                     "{\"vehicles\":[" VEHICLE("X1", 0, BODY) "," VEHICLE("X1", 1, BODY) "]}",
                     "X1 appears twice"},
        BadCatalogue{"unknownUnit",
                     "{\"vehicles\":[{\"code\":\"X1\",\"measureType\":0,"
                     "\"parts\":[{\"unit\":\"tractor\",\"z\":0}]}]}",
                     "unknown unit \"tractor\""}),
    [](const auto& info) { return std::string(info.param.name); });

// The copy follows its original, so the list is body, wheel, mirrored wheel.
TEST(CatalogueTest, pairedBox_addsMirrorImage) {
    const auto catalogue = Catalogue::fromJson("{\"vehicles\":[" VEHICLE(
        "X1", 0,
        BODY
        ",{\"role\":\"wheel\",\"x\":[700,900],\"y\":[0,600],\"z\":[500,1100],\"pair\":true}") "]}");
    ASSERT_TRUE(catalogue);
    const auto& boxes = catalogue->vehicles().at(0).boxes;
    // Has to stop the test on failure, as index 2 is read next.
    ASSERT_EQ(boxes.size(), 3u);
    // Mirroring swaps the ends as well as the signs: [700, 900] becomes [-900, -700]. Changing the
    // signs alone would leave min above max.
    EXPECT_EQ(boxes[2].x.min, -900);
    EXPECT_EQ(boxes[2].x.max, -700);
    EXPECT_EQ(boxes[2].role, BoxRole::Wheel);
}

#undef BODY
#undef VEHICLE

TEST(CatalogueTest, missingFile_refusedWithPath) {
    std::string error;
    EXPECT_FALSE(Catalogue::load("/nonexistent/vehicles.json", &error));
    EXPECT_NE(error.find("/nonexistent/vehicles.json"), std::string::npos) << error;
}

} // namespace
} // namespace lanesim
