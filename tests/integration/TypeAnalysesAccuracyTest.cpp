// Trucks and trailers of the catalogue driven through the simulated lane and evaluated by the
// engine with their measure type: the type-specific values against the models' truth.

#include "SimulatedPassage.h"

#include "engine/PassageEvaluation.h"
#include "engine/StationConfig.h"

#include <fstream>

namespace {

using integration::SimulatedLane;

struct Reported {
    int length = 0, width = 0, height = 0, leftFender = 0, rightFender = 0;
    int cargoBoxWidth = 0, cargoBoxLength = 0;
    int pinPosition = 0;
};

// Evaluates the recorded passage with the lane's configuration, with the pin search on.
Reported evaluate(const lanesim::RecordedPassage& recorded, int measureType, const std::string& ini) {
    const engine::StationConfig config = engine::StationConfig::load(ini);
    engine::EvaluationRequest request;
    request.passageBase = recorded.basePath;
    request.origin = engine::PassageOrigin::Recording;
    request.measureType = measureType;
    request.speedLimit = config.speedLimit;
    request.front2Start = config.lane.front.front2Start;
    request.trimmingOff = config.lane.measureStart == 1;
    request.pinSearch = true;
    const engine::MeasurementResult result = engine::evaluatePassage(request);
    Reported r;
    if (!result.measured()) {
        ADD_FAILURE() << "not measured: " << recorded.basePath;
        return r;
    }
    const engine::ScanCompleteValues v = engine::scanCompleteValues(result);
    r = {v.length, v.width, v.height, v.leftfender, v.rightfender, v.cargoboxwidth, v.cargoboxlength,
         result.pinPosition};
    return r;
}

class TypeAnalyses : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string ini = dir.filePath("fast.ini").toStdString();

    // The lane's ini with a speed limit that lets 1.39 m/s through.
    void SetUp() override {
        std::ifstream in(lanesim::defaultLaneIniPath());
        std::ofstream out(ini);
        for (std::string line; std::getline(in, line);)
            out << (line.rfind("LimitVelocity=", 0) == 0 ? "LimitVelocity=3000" : line) << "\n";
    }
    Reported run(const char* code, double speed, lanesim::VehicleTruth& truth,
                 std::optional<int>* pin = nullptr) {
        const auto& sim = SimulatedLane::instance();
        const lanesim::VehicleModel* vehicle = sim.catalogue.find(code);
        if (!vehicle)
            throw std::runtime_error(std::string("no catalogue vehicle ") + code);
        QTemporaryDir passageDir;
        const auto recorded = sim.record(*vehicle, speed, passageDir);
        truth = recorded.truth;
        if (pin)
            *pin = recorded.pinPosition;
        return evaluate(recorded, vehicle->measureType, ini);
    }
};

TEST_F(TypeAnalyses, openCargoTrucks_sideBoardsAndCargoBox) {
    // Tolerances, and why they are what they are:
    // - board height: the board top is the mean of the highest points (noise lifts it ~+30 mm),
    //   the floor the mean of the inner points above their own mean, which include the far
    //   wall's inner face, so the floor reads high; together the board reads up to ~90 mm low.
    // - cargo box width: the walls' mean extremes lie between their inner and outer faces.
    // - cargo box length: the span of profiles that see the floor, tested for flatness over
    //   five-profile samples; the chassis seen in the gap between the cab and the headboard
    //   passes that test too where the five profiles lie wholly in the gap, so at 0.5 m/s the
    //   span reaches up to ~140 mm into the gap (docs/accuracy.md): within 3 % of the outer
    //   length.
    for (const char* code : {"H11", "H17"}) {
        for (double speed : {500.0, 1000.0}) {
            lanesim::VehicleTruth truth;
            const Reported r = run(code, speed, truth);
            ASSERT_TRUE(truth.sideBoardHeight && truth.cargoBoxWidth && truth.cargoBoxOuterLength) << code;
            SCOPED_TRACE(std::string(code) + " at " + std::to_string(static_cast<int>(speed)) + " mm/s");
            EXPECT_NEAR(r.leftFender, *truth.sideBoardHeight, 100);
            EXPECT_NEAR(r.rightFender, *truth.sideBoardHeight, 100);
            const int wallThickness = (truth.width - *truth.cargoBoxWidth) / 2;
            EXPECT_GE(r.cargoBoxWidth, *truth.cargoBoxWidth - 50);
            EXPECT_LE(r.cargoBoxWidth, *truth.cargoBoxWidth + 2 * wallThickness + 50);
            EXPECT_NEAR(r.cargoBoxLength, *truth.cargoBoxOuterLength, 0.03 * *truth.cargoBoxOuterLength);
        }
    }
}

TEST_F(TypeAnalyses, fastTruckHasTooFewProfilesForBoardsAndReportsZeros) {
    // 9 m at 1.39 m/s gives fewer than the 200 profiles per side the board analysis needs.
    lanesim::VehicleTruth truth;
    const Reported r = run("H11", 1390, truth);
    EXPECT_EQ(r.leftFender, 0);
    EXPECT_EQ(r.rightFender, 0);
    EXPECT_EQ(r.cargoBoxWidth, 0);
    EXPECT_EQ(r.cargoBoxLength, 0);
    EXPECT_NEAR(r.length, truth.length, 60) << "the outer dimensions are still measured";
}

TEST_F(TypeAnalyses, trailers_bodyAndCouplingPin) {
    // Tolerances: the body start is found from slope samples spanning several profiles (300 mm
    // of travel for the flatbed and container walks), so the body length is good to 150 mm;
    // width and height carry the scanners' noise (maximum of noisy points: ~+40 mm); the pin is
    // the mean lane position of the frames in which the coupling fills the curtain, good to one
    // scan's travel (56 mm at 1.39 m/s).
    for (const char* code : {"B18", "B14", "G17", "B15"}) {
        for (double speed : {500.0, 1000.0, 1390.0}) {
            lanesim::VehicleTruth truth;
            std::optional<int> pin;
            const Reported r = run(code, speed, truth, &pin);
            ASSERT_TRUE(truth.trailerLength && truth.trailerWidth && truth.trailerHeight && pin) << code;
            SCOPED_TRACE(std::string(code) + " at " + std::to_string(static_cast<int>(speed)) + " mm/s");
            EXPECT_NEAR(r.length, *truth.trailerLength, 150);
            EXPECT_EQ(r.length, r.cargoBoxLength) << "trailer form";
            EXPECT_NEAR(r.width, *truth.trailerWidth, 50);
            EXPECT_NEAR(r.height, *truth.trailerHeight, 50);
            EXPECT_EQ(r.height, std::max(r.leftFender, r.rightFender));
            EXPECT_NEAR(r.pinPosition, *pin, 56);
        }
    }
}

} // namespace
