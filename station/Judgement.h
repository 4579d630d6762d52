#pragma once

namespace station {

struct InspectionSession;

// What the judgement reads: registered values against measured ones (mm, kg; a value nobody
// entered reads 0), and which checks are switched on.
struct JudgementInput {
    bool newVehicle = false; // "新车检测": the narrow limits
    double length = 0, width = 0, height = 0;
    double lengthMeasured = 0, widthMeasured = 0, heightMeasured = 0;

    bool weighing = false;
    double weight = 0, weightMeasured = 0;

    bool sideGuards = false;
    double leftGuard = 0, rightGuard = 0;
    double leftGuardMeasured = 0, rightGuardMeasured = 0;

    bool cargoBox = false;
    double cargoLength = 0, cargoWidth = 0, cargoHeight = 0;
    double cargoLengthMeasured = 0, cargoWidthMeasured = 0, cargoHeightMeasured = 0;
};

// Group results: 0 not judged, 1 pass, 2 fail.
enum GroupResult { NotJudged = 0, Pass = 1, Fail = 2 };

// Everything starts as a pass; the judgement only changes what it evaluates.
struct JudgementResult {
    bool lengthOk = true, widthOk = true, heightOk = true, overallOk = true;
    int weightResult = Pass;
    int guardResult = Pass;
    int cargoLengthResult = Pass, cargoWidthResult = Pass, cargoHeightResult = Pass;
    int cargoOverall = Pass;
};

// The overall dimensions stop at the first failing one (length, width, height); the cargo box
// likewise. A registered value of 0 counts as exceeding the relative limit, so only the
// absolute limit decides.
JudgementResult judgeResult(const JudgementInput& in);

// Which of the optional checks the station makes ("V1.0/MeasureWeight", "V1.0/MeasureFender",
// "V1.0/MeasureCargobox").
struct JudgedChecks {
    bool weighing = false;
    bool sideGuards = false;
    bool cargoBox = false;
};

// The judgement's input from the session's registered and measured values.
JudgementInput judgementInput(const InspectionSession& session, JudgedChecks checks);

} // namespace station
