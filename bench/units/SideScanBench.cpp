// One side scan's work in the measuring state, as the acquisition thread does it for every
// telegram: parse, object test, live cross-section and the record line. The scanner delivers
// 25 scans per second.

#include "devices/rod4/ScanRanges.h"
#include "engine/ScanSteps.h"
#include "engine/RecordFiles.h"
#include "tools/lanesim/Catalogue.h"
#include "tools/lanesim/LaneConfig.h"
#include "tools/lanesim/PassageRecorder.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

namespace {

struct Telegrams {
    engine::ScannerCalibration calibration;
    std::vector<int> background;
    std::vector<std::string> texts; // measurement telegrams of a truck passing the left scanner
};

// The static is filled on the first call, ahead of the timed loop. The benchmark library may call
// the function several times to settle the iteration count; every run then shares the same
// telegrams.
const Telegrams& truckTelegrams() {
    static const Telegrams telegrams = [] {
        // Lives only until this lambda returns and takes the recorded files with it, so everything
        // needed later is copied into t.
        QTemporaryDir dir;
        std::string error;
        const auto catalogue = lanesim::Catalogue::load(lanesim::defaultCataloguePath(), &error);
        const auto lane = lanesim::loadLaneConfig(lanesim::defaultLaneIniPath(), &error);
        const auto recorded = catalogue && lane ? lanesim::recordPassage(*catalogue->find("H12"), *lane, {},
                                                                         dir.path().toStdString(), &error)
                                                : std::nullopt;
        const auto file = recorded ? engine::readSideRecordFile(recorded->basePath + engine::kLeftRecordSuffix)
                                   : std::nullopt;
        // Catches a failure of any earlier step: without a catalogue or lane, recorded is empty,
        // and then file is empty too.
        if (!file) {
            std::cerr << "cannot record the benchmark passage: " << error << "\n";
            std::exit(1);
        }
        Telegrams t;
        t.calibration.height = file->header.height;
        t.calibration.offset = file->header.offset;
        t.calibration.setEnd(file->header.end);
        t.calibration.setStart(file->header.start);
        t.background = file->background;
        // Incremented before use, so the first telegram carries number 1.
        int number = 0;
        for (const auto& scan : file->scans)
            t.texts.push_back(devices::rod4::formatPolarMeasurement(++number, 1, scan.ranges));
        return t;
    }();
    return telegrams;
}

void BM_SideScanMeasuring(benchmark::State& state) {
    const Telegrams& t = truckTelegrams();
    // These buffers live outside the loop, so their construction is not timed and each iteration
    // works on the ones the last left behind.
    devices::rod4::ROD4Scan scratch;
    std::vector<std::uint16_t> ranges;
    std::vector<engine::ScanPoint> points;
    engine::SideProfile live;
    std::size_t next = 0;
    for (auto _ : state) {
        // Starts again at the first telegram after the last: with 300 texts, iteration 300
        // (counted from 0) takes text 0.
        const std::string& telegram = t.texts[next++ % t.texts.size()];
        devices::rangesFromTelegram(telegram, t.calibration.count, false, scratch, ranges);
        // Built inside the loop, so its cost is part of the measured time.
        const engine::SideScanSetup setup{true, t.calibration, t.background, true, 5};
        benchmark::DoNotOptimize(engine::takeSideScan(ranges, setup, 15000, 1.0, points, live));
        // The line is formatted but not written, so the figure contains no disk time.
        const std::string line = engine::formatSideScanLine(true, 1.0, 15000, ranges);
        benchmark::DoNotOptimize(line.data());
    }
    // One iteration is one scan, and kIsRate divides by the elapsed time: 50000 iterations in 0.5
    // s show as 100000 scans per second.
    state.counters["scans_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SideScanMeasuring);

} // namespace

BENCHMARK_MAIN();
