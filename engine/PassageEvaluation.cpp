/*
 * Turns one passage's record files into a MeasurementResult. evaluatePassage builds an Evaluation
 * for the one call; run() reads both side records into a shared PassageData, and the later steps
 * work on that same object, so their order matters. Unreadable records, no lane position and
 * overspeed end the run early, and finish() closes every path. refusedPassage builds its result
 * without reading a record.
 */
#include "engine/PassageEvaluation.h"

#include "engine/CargoAnalysis.h"
#include "engine/EvaluationSteps.h"
#include "engine/LinkState.h"
#include "engine/PinSearch.h"
#include "engine/RecordFiles.h"
#include "engine/SideRecordReading.h"
#include "engine/TrailerAnalysis.h"
#include "platform/Logging.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// One non-zero distance on either side is enough; 0 marks a profile without a position. Two empty
// lists give false and so end as NoLanePosition too.
bool hasLanePosition(const PassageData& p) {
    auto positioned = [](const SideProfile& profile) { return profile.distance != 0; };
    return std::any_of(p.leftProfiles.begin(), p.leftProfiles.end(), positioned) ||
           std::any_of(p.rightProfiles.begin(), p.rightProfiles.end(), positioned);
}

// Serves one run only: finish() moves result_ out, so a second run() would start from an emptied
// result.
class Evaluation {
public:
    Evaluation(const EvaluationRequest& request, const EvaluationHooks& hooks)
        : request_(request), hooks_(hooks), passage_(std::make_shared<PassageData>()) {
        result_.origin = request.origin;
        result_.measureType = request.measureType;
        result_.passageBase = request.passageBase;
        // Shared with the result from the start, so even a passage that ends early hands over the
        // profiles read so far, and they outlive this object.
        result_.passage = passage_;
    }

    MeasurementResult run();

private:
    // Keeps the step in the result and reports it at once, so a caller without a progress hook
    // still gets the sequence afterwards.
    void say(EvaluationStep step) {
        result_.steps.push_back(step);
        if (hooks_.progress)
            hooks_.progress(step);
    }
    MeasurementResult finish(MeasurementStatus status);
    void filterAndAnalyseBoards();
    void analyseTrailer();
    void drawPictures(const PassageData& passage);

    // Held by reference: the caller's request and hooks must last until run() returns.
    const EvaluationRequest& request_;
    const EvaluationHooks& hooks_;
    std::shared_ptr<PassageData> passage_;
    MeasurementResult result_;
};

// Copies the values that are also wanted on early exits. Speeds, pin position and curtain length
// are read here rather than in run(), so an OverSpeed result carries them while its outline stays
// unset.
MeasurementResult Evaluation::finish(MeasurementStatus status) {
    const PassageData& p = *passage_;
    result_.status = status;
    result_.leftSpeed = p.leftSpeed;
    result_.rightSpeed = p.rightSpeed;
    result_.pinPosition = p.pinPosition;
    result_.curtainLength = p.curtainLength;
    return std::move(result_);
}

MeasurementResult Evaluation::run() {
    PassageData& p = *passage_;
    // The passage's own geometry and background come from its records' headers.
    SideScannerSetup left, right;
    if (!readPassageRecords(request_.passageBase, p, left, right))
        return finish(MeasurementStatus::FileReadFailed);
    if (!hasLanePosition(p)) {
        // Without one lane position there is no length, and every profile would lie at 0: a
        // front scanner that is down, mounted or calibrated wrongly, or looking elsewhere.
        say(EvaluationStep::NoLanePosition);
        qCWarning(lcEngine) << "no scan of the passage has a lane position: the front scanner never saw the vehicle";
        return finish(MeasurementStatus::NoLanePosition);
    }
    // A missing pin is reported but does not end the evaluation.
    if (request_.pinSearch && !searchPin(request_.passageBase + kPinRecordSuffix, p))
        say(EvaluationStep::PinNotFound);
    if (isOverSpeed(p, request_.speedLimit)) {
        say(EvaluationStep::OverSpeed);
        qCWarning(lcEngine).noquote() << QString::asprintf("超过限定速度 left %.0f mm/s, right %.0f mm/s",
                                                           p.leftSpeed, p.rightSpeed);
        return finish(MeasurementStatus::OverSpeed);
    }

    say(EvaluationStep::Preprocessing);
    fillMissingDistances(p);
    say(EvaluationStep::PreprocessingDone);
    filterAndAnalyseBoards();

    computeDimensions(p, request_.front2Start, dimensionVariantFor(request_.measureType),
                      [this](const PassageData& drawn) { drawPictures(drawn); }, request_.extreme,
                      request_.lengthEnds);
    // p.length is signed, so its size is taken; the casts drop fractions, so a width of 2549.7
    // becomes 2549.
    result_.outline = {static_cast<int>(std::fabs(p.length)), static_cast<int>(p.width),
                       static_cast<int>(p.height)};
    result_.imageName = p.imageName;
    result_.absoluteLength = p.absoluteLength;
    result_.diagnosticLength = p.diagnosticLength;
    // Must be copied before analyseTrailer, which reuses these passage fields for the trailer body
    // and then clears this copy.
    result_.cargoBox = {p.leftFender, p.rightFender, p.floorHeight, p.cargoBoxWidth, p.cargoBoxLength};
    analyseTrailer();
    // Said by the caller once the result is on its way (see EvaluationHooks).
    result_.steps.push_back(EvaluationStep::DimensionsDone);
    return finish(MeasurementStatus::Measured);
}

void Evaluation::filterAndAnalyseBoards() {
    PassageData& p = *passage_;
    const int n = request_.measureType;
    filterMirrors(p, n, request_.trimmingOff, request_.filters);
    say(EvaluationStep::MirrorsFiltered);
    if (n != measure::Truck && n != measure::RearHalfTruck)
        return;
    const bool boards = analyseSideBoards(p);
    say(EvaluationStep::SideBoards);
    // The floor analysis works on the profiles the board analysis chose. Without them (too few
    // profiles, e.g. a fast passage) it would average the cab roof as a floor and the boards
    // would be reported as minus that height; the floor and cargo box then stay 0 instead.
    if (boards)
        analyseCargoFloor(p);
    else
        p.floorHeight = p.cargoBoxWidth = p.cargoBoxLength = 0;
    say(EvaluationStep::CargoFloor);
    if (n == measure::RearHalfTruck)
        qCDebug(lcEngine).noquote() << QString::asprintf("左挡板%d,右挡板%d,底板%d", p.leftFender,
                                                         p.rightFender, p.floorHeight);
}

// Flatbed and ContainerSemitrailer share one analysis and differ only in its third argument. A
// type without a case returns before the result is touched, so isTrailer stays unset and cargoBox
// keeps the values run() copied.
void Evaluation::analyseTrailer() {
    PassageData& p = *passage_;
    EvaluationStep step{};
    switch (request_.measureType) {
    case measure::BoxTrailer:
        analyseBoxTrailer(p, kAnalysisRunLength, request_.extreme);
        step = EvaluationStep::BoxTrailerDone;
        break;
    case measure::Flatbed:
        analyseFlatbed(p, kAnalysisRunLength, 800, request_.extreme);
        step = EvaluationStep::FlatbedDone;
        break;
    case measure::ContainerSemitrailer:
        analyseFlatbed(p, kAnalysisRunLength, 500, request_.extreme);
        step = EvaluationStep::ContainerSemitrailerDone;
        break;
    case measure::StakeTrailer:
        analyseStakeTrailer(p, request_.extreme);
        step = EvaluationStep::StakeTrailerDone;
        break;
    default:
        return;
    }
    // The trailer analyses report the body in the board and cargo fields of the passage.
    result_.isTrailer = true;
    result_.trailer = {p.cargoBoxLength, p.cargoBoxWidth, p.leftFender, p.rightFender};
    result_.cargoBox = {};
    say(step);
}

// Handed to computeDimensions as a callback. A picture that cannot be written is only logged; the
// measurement goes on. With directory D and image name N the files are D/N_1.jpg, then D/N_2.jpg.
void Evaluation::drawPictures(const PassageData& passage) {
    if (request_.pictureDirectory.empty() || !hooks_.renderPicture)
        return;
    for (bool first : {true, false}) {
        const std::string path =
            request_.pictureDirectory + "/" + passage.imageName + (first ? "_1.jpg" : "_2.jpg");
        if (!hooks_.renderPicture(passage, first, path))
            qCWarning(lcEngine).noquote() << "model picture not written:" << QString::fromStdString(path);
    }
}

} // namespace

MeasurementResult evaluatePassage(const EvaluationRequest& request, const EvaluationHooks& hooks) {
    return Evaluation(request, hooks).run();
}

// Leaves the outline, speeds and passage at their defaults, and reports the ScannerLost step
// through the hook as an evaluated passage reports its steps.
MeasurementResult refusedPassage(const EvaluationRequest& request, LaneScanner scanner, const EvaluationHooks& hooks) {
    MeasurementResult r;
    r.status = MeasurementStatus::ScannerLost;
    r.lostScanner = scanner;
    r.origin = request.origin;
    r.measureType = request.measureType;
    r.passageBase = request.passageBase;
    r.steps.push_back(EvaluationStep::ScannerLost);
    if (hooks.progress)
        hooks.progress(EvaluationStep::ScannerLost);
    return r;
}

} // namespace engine
