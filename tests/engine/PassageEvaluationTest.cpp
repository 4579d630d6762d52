/*
 * Runs whole passages from record files on disk to the finished result. Each test first writes a
 * record set under one base name, then evaluates it by that name or loads it as a stored passage.
 * The request carries the base name, measure type, speed limit and picture directory, while hooks
 * receive the progress steps and draw the pictures. Refused passages must end with their own
 * status and without the later steps.
 */
#include "engine/PassageEvaluation.h"

#include "engine/EvaluationSteps.h"
#include "engine/RecordFiles.h"
#include "engine/SideRecordReading.h"
#include "engine/StoredPassage.h"
#include "PassageFixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <filesystem>

using namespace engine;

namespace {

class PassageEvaluation : public ::testing::Test {
protected:
    // Must stay declared before the base name, whose initialiser uses it. The directory and its
    // records are deleted with the fixture, so no test sees another's files.
    QTemporaryDir dir;
    std::string base = dir.filePath("Datas_R20261213_101500$").toStdString();

    EvaluationRequest request(int measureType) const {
        EvaluationRequest r;
        r.passageBase = base;
        r.measureType = measureType;
        return r;
    }
};

TEST_F(PassageEvaluation, stepsAndValuesPerMeasureType) {
    fixture::writePassage(base);
    using S = EvaluationStep;
    // Every measure type starts with these three steps; the cases add what follows. Types 0 and 8
    // look for side boards and cargo floor, 1, 2, 6 and 7 add nothing, and each trailer type
    // reports one step of its own.
    const std::vector<S> prefix{S::Preprocessing, S::PreprocessingDone, S::MirrorsFiltered};
    struct Case {
        int measureType;
        std::vector<S> middle;
        bool trailer;
    } cases[] = {
        {0, {S::SideBoards, S::CargoFloor}, false},
        {8, {S::SideBoards, S::CargoFloor}, false},
        {1, {}, false},
        {2, {}, false},
        {6, {}, false},
        {7, {}, false},
        {3, {S::BoxTrailerDone}, true},
        {4, {S::FlatbedDone}, true},
        {15, {S::ContainerSemitrailerDone}, true},
        {5, {S::StakeTrailerDone}, true},
    };
    for (const auto& c : cases) {
        std::vector<S> said;
        EvaluationHooks hooks;
        hooks.progress = [&said](S step) { said.push_back(step); };
        const MeasurementResult r = evaluatePassage(request(c.measureType), hooks);
        ASSERT_EQ(r.status, MeasurementStatus::Measured) << c.measureType;
        std::vector<S> expected = prefix;
        expected.insert(expected.end(), c.middle.begin(), c.middle.end());
        EXPECT_EQ(said, expected) << c.measureType;
        // Added only after the comparison with the hook's list: the result records this step, but
        // the hook must not have been told of it.
        expected.push_back(S::DimensionsDone);
        EXPECT_EQ(r.steps, expected)
            << "the completion step is the result's last, told by whoever hands the result on";
        EXPECT_EQ(r.isTrailer, c.trailer);
        EXPECT_EQ(r.measureType, c.measureType);

        // The same fields are filled from different sources: trailers use the trailer
        // measurements, other types the overall dimensions. There the length counts one travel
        // step per scan, 250 * 40 = 10000 mm, not the 9960 mm between first and last scan.
        const ScanCompleteValues v = scanCompleteValues(r);
        if (c.trailer) {
            EXPECT_EQ(v.length, r.trailer.length) << "trailer form: body length";
            EXPECT_EQ(v.height, std::max(r.trailer.leftSideHeight, r.trailer.rightSideHeight));
            EXPECT_EQ(v.leftfender, r.trailer.leftSideHeight);
            EXPECT_EQ(v.cargoboxwidth, r.trailer.width);
        } else {
            // 250 scans 40 mm apart and the van body's 2000 x 2600 mm cross-section.
            EXPECT_EQ(v.length, 250 * 40) << c.measureType;
            EXPECT_NEAR(v.width, 2000, 4) << c.measureType;
            EXPECT_NEAR(v.height, 2600, 2) << c.measureType;
            // Outside the trailer form this is the board's height above the cargo floor, not above
            // the ground.
            EXPECT_EQ(v.leftfender, r.cargoBox.leftBoardHeight - r.cargoBox.floorHeight);
        }
        EXPECT_EQ(v.imagename, r.imageName);
        ASSERT_TRUE(r.passage);
        EXPECT_EQ(r.passage->leftProfiles.size(), 250u) << "the evaluated profiles come with the result";
    }
}

TEST_F(PassageEvaluation, overSpeedAtTheLimitAndJustAboveIt) {
    fixture::writePassage(base);
    // The speed is read from the same records first, so that the limit can be set to exactly the
    // value the evaluation will compare.
    PassageData probe;
    SideScannerSetup l, r;
    ASSERT_TRUE(readPassageRecords(base, probe, l, r));
    const float speed = std::max(probe.leftSpeed, probe.rightSpeed);
    ASSERT_NEAR(speed, 1000, 1);

    // A speed equal to the limit passes. The next smaller float as limit already refuses the
    // passage, so any rounding or tolerance in the comparison would show here.
    struct Case {
        float limit;
        bool overSpeed;
    } cases[] = {{speed, false}, {std::nextafter(speed, 0.0f), true}, {speed - 1, true}, {1389, false}};
    for (const auto& c : cases) {
        EvaluationRequest req = request(0);
        req.speedLimit = c.limit;
        const MeasurementResult result = evaluatePassage(req);
        EXPECT_EQ(result.status, c.overSpeed ? MeasurementStatus::OverSpeed : MeasurementStatus::Measured)
            << c.limit;
        if (c.overSpeed) {
            // The check comes before preprocessing, so the refusal is the only step in the list.
            EXPECT_EQ(result.steps, std::vector{EvaluationStep::OverSpeed});
            EXPECT_NEAR(result.leftSpeed, speed, 1) << "the refused passage still tells its speed";
        }
    }
}

TEST_F(PassageEvaluation, missingRecordsEndWithFileReadFailed) {
    fixture::writePassage(base);
    // The order matters: the left record is deleted in the second case and stays deleted. The
    // first case has to run while the set is complete, so that its failure comes from the wrong
    // base name alone.
    struct Case {
        std::string chosenFile;
        bool removeLeft;
    } cases[] = {
        {base + "Pin.rec", false}, // leaves "Pi" on the base: no side record matches
        {base + "1.rec", true},    // the left record is gone
        {"", false},               // a cancelled file dialog
    };
    for (const auto& c : cases) {
        if (c.removeLeft)
            std::filesystem::remove(base + "1.rec");
        EvaluationRequest req = request(0);
        // The base name is what remains without the last five characters, such as "1.rec". An
        // empty name is shorter than that and must still end in a normal failure.
        req.passageBase = baseNameFromRecordFile(c.chosenFile);
        const MeasurementResult r = evaluatePassage(req);
        EXPECT_EQ(r.status, MeasurementStatus::FileReadFailed) << c.chosenFile;
        EXPECT_TRUE(r.steps.empty());
        EXPECT_TRUE(r.imageName.empty());
    }
}

TEST_F(PassageEvaluation, aPassageTheFrontScannerNeverSawIsRefused) {
    // Every scan line with lane position 0: the front scanner did not find the vehicle.
    fixture::writePassage(base, {.scans = 250, .firstDistance = 0, .travelPerScan = 0});
    // The records exist and can be read, so this is a different refusal from a failed file read,
    // and the length stays 0.
    const MeasurementResult r = evaluatePassage(request(6));
    EXPECT_EQ(r.status, MeasurementStatus::NoLanePosition);
    EXPECT_EQ(r.steps, std::vector{EvaluationStep::NoLanePosition});
    EXPECT_EQ(scanCompleteValues(r).length, 0);
    EXPECT_STREQ(statusName(r.status), "no-lane-position");

    // One scan with a position is enough to measure from.
    fixture::writePassage(base, {.scans = 250, .firstDistance = 20000, .travelPerScan = 40});
    EXPECT_TRUE(evaluatePassage(request(6)).measured());
}

TEST_F(PassageEvaluation, picturesShareOneNameAndTheirFailureDoesNotStopTheResult) {
    fixture::writePassage(base);
    for (bool renderSucceeds : {true, false}) {
        std::vector<std::pair<bool, std::string>> drawn;
        EvaluationHooks hooks;
        // The hook stands in for the drawing code: it notes which picture was asked for and where
        // it should go, then reports success or failure as the loop demands.
        hooks.renderPicture = [&](const PassageData&, bool first, const std::string& path) {
            drawn.push_back({first, path});
            return renderSucceeds;
        };
        EvaluationRequest req = request(6);
        req.pictureDirectory = dir.path().toStdString();
        const MeasurementResult r = evaluatePassage(req, hooks);
        ASSERT_TRUE(r.measured());
        // Two calls are expected even when the first one returns false, and the check guards the
        // indexing below.
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_TRUE(drawn[0].first);
        EXPECT_EQ(drawn[0].second, dir.path().toStdString() + "/" + r.imageName + "_1.jpg");
        EXPECT_EQ(drawn[1].second, dir.path().toStdString() + "/" + r.imageName + "_2.jpg");
    }
}

TEST_F(PassageEvaluation, storedPassageLoadsProfilesWithoutMeasuring) {
    fixture::writePassage(base);
    // Any record of the set can be named, here the one ending in 0; the side records are found
    // through the shared base name.
    const auto passage = loadStoredPassage(base + "0.rec");
    ASSERT_TRUE(passage);
    EXPECT_EQ(passage->leftProfiles.size(), 250u);
    EXPECT_EQ(passage->rightProfiles.size(), 250u);
    EXPECT_EQ(passage->width, 0) << "nothing measured";
    EXPECT_TRUE(passage->imageName.empty()) << "no pictures";
    EXPECT_FALSE(loadStoredPassage(base + "missing.rec"));
    // The named file is still there, but without the left record the passage must not load with
    // one side only.
    std::filesystem::remove(base + "1.rec");
    EXPECT_FALSE(loadStoredPassage(base + "0.rec")) << "one side missing";
}

} // namespace
