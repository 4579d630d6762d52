#pragma once

// The operator's words for what the engine reports as values: the steps of an evaluation and
// the light curtain's start-up problems. The window's status line, the replay's JSON and the
// headless station show these texts; nothing decides anything by them.

#include "engine/EvaluationStep.h"
#include "engine/MeasurementResult.h"
#include "engine/States.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace station {

// Empty for ScannerLost, whose words name the scanner the result tells.
QString evaluationStepText(engine::EvaluationStep step);
// Every step of the result in words, the lost scanner named.
QStringList evaluationStepTexts(const engine::MeasurementResult& result);
// Empty for LightCurtainStart::Ok.
QString lightCurtainProblemText(engine::LightCurtainStart problem);

} // namespace station
