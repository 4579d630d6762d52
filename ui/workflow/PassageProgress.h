#pragma once

namespace ui::workflow {

// How far the vehicle has entered, in percent of the gauge, while the left scanner reports it:
// entered = front2Start - distance; 100 - (L - entered) * 80 / L in integer arithmetic, so the
// gauge starts at 20 % when the front reaches the measuring start and ends at 100 % after L.
// standardLength L must be > 0.
inline int passageProgress(int standardLength, int front2Start, int distance) {
    const int entered = front2Start - distance;
    return 100 - (standardLength - entered) * 80 / standardLength;
}

// The gauge while the result is being worked out and when it is shown.
inline constexpr int kProgressPreprocessing = 90;
inline constexpr int kProgressDone = 100;

} // namespace ui::workflow
