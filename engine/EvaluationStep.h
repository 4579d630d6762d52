#pragma once

// The steps a passage's evaluation reports as it goes. The engine names them; the window, the
// replay's JSON and the headless station put them in the operator's words
// (station/EvaluationTexts), so nothing recognises a step by its text.

namespace engine {

enum class EvaluationStep : int {
    NoLanePosition,  // the front scanner never saw the vehicle: not measured
    ScannerLost,     // a scanner the passage needs was not up for all of it: not evaluated
    PinNotFound,     // the coupling pin is not in the light-curtain record
    OverSpeed,       // faster than the limit: not measured
    Preprocessing,   // the lane positions of every profile are being completed
    PreprocessingDone,
    MirrorsFiltered,
    SideBoards,
    CargoFloor,
    BoxTrailerDone,
    FlatbedDone,
    ContainerSemitrailerDone,
    StakeTrailerDone,
    DimensionsDone, // the result is on its way: told by whoever hands it on
};

} // namespace engine
