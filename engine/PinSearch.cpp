#include "engine/PinSearch.h"

#include "engine/RecordFiles.h"
#include "platform/Logging.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace engine {
namespace {

constexpr int kMinimumFrames = 11;
constexpr int kEdgeFrames = 5;          // frames in a row that show the vehicle
constexpr double kSmoothFloor = 70;     // smoothed interruptions below this count as none
constexpr int kPinInterruptions = 85;   // frames this dark mark the pin itself
constexpr int kShortestRun = 300;       // mm
constexpr int kLongestRun = 1000;       // mm

struct Frame {
    int position;
    int zeros;
};

} // namespace

bool searchPin(const std::string& pinRecordPath, PassageData& passage) {
    passage.pinPosition = 0;
    const auto lines = readPinRecordFile(pinRecordPath);
    if (!lines) {
        qCWarning(lcEngine).noquote() << "can not open the file" << QString::fromStdString(pinRecordPath);
        return false;
    }
    std::vector<Frame> frames;
    for (const PinScanLine& line : *lines)
        frames.push_back({line.position, line.interruptedBeams});
    const int n = static_cast<int>(frames.size());
    if (n < kMinimumFrames)
        return false;

    // The vehicle's first and last frames in the curtain.
    auto dark = [&](int from, int to) {
        for (int k = from; k <= to; ++k)
            if (frames[k].zeros <= 0)
                return false;
        return true;
    };
    int start = 0;
    for (int j = 0; j < n - kEdgeFrames; ++j)
        if (dark(j, j + kEdgeFrames - 1)) {
            start = j;
            break;
        }
    int end = n - 1;
    for (int e = n - 1; e >= kEdgeFrames; --e)
        if (dark(e - kEdgeFrames, e - 1)) {
            end = e - 1;
            break;
        }
    // Positions come from the record file and may be anything an int holds: their differences
    // are taken in 64 bits, so a record of absurd positions cannot wrap into a plausible run.
    auto travel = [&](int from, int to) {
        return static_cast<long long>(frames[from].position) - frames[to].position;
    };
    passage.curtainLength = static_cast<int>(std::clamp<long long>(travel(start, end), INT_MIN, INT_MAX));

    std::vector<double> smooth(n, 0.0);
    for (int k = 2; k <= n - 3; ++k) {
        double sum = 0;
        for (int i = k - 2; i <= k + 2; ++i)
            sum += frames[i].zeros;
        smooth[k] = sum / 5 < kSmoothFloor ? 0 : sum / 5;
    }

    int runFirst = -1;
    for (int k = 2; k <= n - 3; ++k) {
        if (smooth[k] >= 1 && smooth[k - 1] < 1)
            runFirst = k;
        if (smooth[k] < 1 && smooth[k - 1] > 0 && runFirst >= 0) {
            const int runLast = k - 1;
            const long long run = travel(runFirst, runLast);
            if (run > kShortestRun && run < kLongestRun) {
                long long sum = 0;
                int count = 0;
                for (int i = runFirst; i <= runLast; ++i)
                    if (frames[i].zeros >= kPinInterruptions) {
                        sum += frames[i].position;
                        ++count;
                    }
                passage.pinPosition = count > 0 ? static_cast<int>(sum / count)
                                                : frames[(runFirst + runLast) / 2].position;
                return true;
            }
            runFirst = -1;
        }
    }
    return false;
}

} // namespace engine
