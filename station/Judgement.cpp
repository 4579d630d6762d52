/*
 * Judges a vehicle's measured values against its registered ones. judgementInput flattens a
 * session and the switched-on checks into one plain struct, and judgeResult turns that struct into
 * flags and group results without touching the session. The groups are independent: overallOk
 * covers length, width and height only, so a failed weight, guard or cargo group leaves it true.
 */
#include "station/Judgement.h"

#include "station/InspectionSession.h"

#include <cmath>

namespace station {

namespace {

// The ratio |difference / registered| exceeds the limit; a registered 0 always does.
bool ratioExceeds(double difference, double registered, double limit) {
    // Keeps 0 / 0 out of the division: it would give NaN, which compares false and would count as
    // within the limit.
    if (registered == 0)
        return true;
    return std::fabs(difference / registered) > limit;
}

// A value fails when both its relative and its absolute limit are exceeded.
bool fails(double registered, double measured, double relativeLimit, double absoluteLimit) {
    // Both comparisons are strict. With limits of 0.02 and 100 mm, 4000 registered and 4090
    // measured passes (0.0225, but only 90 mm), 10000 and 10150 passes (150 mm, but 0.015), and
    // 10000 and 10250 fails.
    const double difference = measured - registered;
    return ratioExceeds(difference, registered, relativeLimit) &&
           std::fabs(difference) > absoluteLimit;
}

} // namespace

JudgementResult judgeResult(const JudgementInput& in) {
    JudgementResult r;

    // Overall dimensions: percent limits.
    const double percent = in.newVehicle ? 1 : 2;
    const double dimensionMm = in.newVehicle ? 50 : 100;
    const struct {
        double registered, measured;
        bool JudgementResult::*flag;
    } dimensions[] = {{in.length, in.lengthMeasured, &JudgementResult::lengthOk},
                      {in.width, in.widthMeasured, &JudgementResult::widthOk},
                      {in.height, in.heightMeasured, &JudgementResult::heightOk}};
    // After the break the later flags keep their initial true, so with lengthOk false, widthOk
    // says nothing about the width.
    for (const auto& d : dimensions) {
        if (fails(d.registered, d.measured, percent / 100, dimensionMm)) {
            r.*d.flag = false;
            r.overallOk = false;
            break;
        }
    }

    if (!in.weighing) {
        r.weightResult = NotJudged;
    } else {
        // A registered weight of 0 gives an infinite (or undefined) ratio: a fail.
        const double ratio = std::fabs(in.weight - in.weightMeasured) / in.weight;
        // NaN compares false, so 0 / 0 lands on Fail only because the test is written with <=.
        // There is no absolute allowance here, and newVehicle plays no part: 10000 registered
        // against 10600 measured gives 0.06 and fails.
        r.weightResult = (ratio <= 0.05) ? Pass : Fail;
    }

    // Side guards and cargo box: fraction limits (1 or 2 times the registered value).
    const double fraction = in.newVehicle ? 1 : 2;
    if (!in.sideGuards) {
        r.guardResult = NotJudged;
    } else {
        // The absolute limit is 50 mm for new and other vehicles alike. A guard registered and
        // measured as 0 passes, its difference being 0.
        const bool leftFails = fails(in.leftGuard, in.leftGuardMeasured, fraction, 50);
        const bool rightFails = fails(in.rightGuard, in.rightGuardMeasured, fraction, 50);
        r.guardResult = (leftFails || rightFails) ? Fail : Pass;
    }

    if (!in.cargoBox) {
        r.cargoLengthResult = r.cargoWidthResult = r.cargoHeightResult = r.cargoOverall =
            NotJudged;
    } else {
        const double cargoMm = in.newVehicle ? 50 : 100;
        const struct {
            double registered, measured;
            int JudgementResult::*result;
        } cargo[] = {
            {in.cargoLength, in.cargoLengthMeasured, &JudgementResult::cargoLengthResult},
            {in.cargoWidth, in.cargoWidthMeasured, &JudgementResult::cargoWidthResult},
            {in.cargoHeight, in.cargoHeightMeasured, &JudgementResult::cargoHeightResult}};
        // cargoOverall is written only on a failure and otherwise keeps its initial Pass.
        // Dimensions after the failing one also keep Pass without having been compared.
        for (const auto& c : cargo) {
            if (fails(c.registered, c.measured, fraction, cargoMm)) {
                r.*c.result = Fail;
                r.cargoOverall = Fail;
                break;
            }
            r.*c.result = Pass;
        }
    }
    return r;
}

// Values are copied even for a check that is switched off; judgeResult reads them only when the
// matching switch is true.
JudgementInput judgementInput(const InspectionSession& session, JudgedChecks checks) {
    const VehicleValues& r = session.registered;
    const VehicleValues& m = session.measured;
    JudgementInput in;
    in.newVehicle = session.newVehicle;
    in.length = r.length;
    in.width = r.width;
    in.height = r.height;
    in.lengthMeasured = m.length;
    in.widthMeasured = m.width;
    in.heightMeasured = m.height;
    in.weighing = checks.weighing;
    in.weight = r.weight;
    in.weightMeasured = m.weight;
    in.sideGuards = checks.sideGuards;
    in.leftGuard = r.leftGuard;
    in.rightGuard = r.rightGuard;
    in.leftGuardMeasured = m.leftGuard;
    in.rightGuardMeasured = m.rightGuard;
    in.cargoBox = checks.cargoBox;
    in.cargoLength = r.cargoLength;
    in.cargoWidth = r.cargoWidth;
    in.cargoHeight = r.cargoHeight;
    in.cargoLengthMeasured = m.cargoLength;
    in.cargoWidthMeasured = m.cargoWidth;
    in.cargoHeightMeasured = m.cargoHeight;
    return in;
}

} // namespace station
