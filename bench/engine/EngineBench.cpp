// Speed of measuring one recorded passage: a 12 m truck driven through the simulated lane at
// 1 m/s (about 300 scans per side), without pictures.

#include "engine/Dimensions.h"
#include "engine/EvaluationSteps.h"
#include "engine/PassageEvaluation.h"
#include "engine/RecordFiles.h"
#include "engine/SideRecordReading.h"
#include "tools/lanesim/Catalogue.h"
#include "tools/lanesim/LaneConfig.h"
#include "tools/lanesim/PassageRecorder.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace {

constexpr const char* kTruck = "H12"; // 12 m van-body truck

// One passage recorded once for all benchmarks of the run.
const lanesim::RecordedPassage& truckPassage() {
    static QTemporaryDir dir;
    static const lanesim::RecordedPassage passage = [] {
        std::string error;
        const auto catalogue = lanesim::Catalogue::load(lanesim::defaultCataloguePath(), &error);
        const auto lane = lanesim::loadLaneConfig(lanesim::defaultLaneIniPath(), &error);
        const lanesim::VehicleModel* truck = catalogue ? catalogue->find(kTruck) : nullptr;
        if (!truck || !lane) {
            std::cerr << "cannot set up the benchmark passage: " << error << "\n";
            std::exit(1);
        }
        lanesim::PassageOptions options;
        options.speed = 1000;
        auto recorded = lanesim::recordPassage(*truck, *lane, options, dir.path().toStdString(), &error);
        if (!recorded) {
            std::cerr << "cannot record the benchmark passage: " << error << "\n";
            std::exit(1);
        }
        return *recorded;
    }();
    return passage;
}

void BM_ReadSideRecords(benchmark::State& state) {
    const auto& passage = truckPassage();
    std::int64_t scans = 0;
    // The engine keeps one passage record for its life, as here: the profile storage of one
    // passage is reused by the next.
    engine::PassageData data;
    engine::SideScannerSetup left, right;
    for (auto _ : state) {
        if (!engine::readPassageRecords(passage.basePath, data, left, right))
            state.SkipWithError("record reading failed");
        scans += static_cast<std::int64_t>(data.leftProfiles.size() + data.rightProfiles.size());
        benchmark::DoNotOptimize(data);
    }
    state.counters["scans_per_s"] = benchmark::Counter(static_cast<double>(scans), benchmark::Counter::kIsRate);
    state.counters["scans"] = static_cast<double>(passage.leftLines + passage.rightLines);
}
BENCHMARK(BM_ReadSideRecords)->Unit(benchmark::kMillisecond);

// The floor for reading the records: the same two files' bytes read into memory, nothing
// parsed. Record reading is reported as a multiple of this.
void BM_PlainReadSideRecords(benchmark::State& state) {
    const auto& passage = truckPassage();
    std::vector<char> bytes;
    std::int64_t total = 0;
    for (auto _ : state) {
        for (const char* suffix : {engine::kLeftRecordSuffix, engine::kRightRecordSuffix}) {
            std::ifstream in(passage.basePath + suffix, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            total += static_cast<std::int64_t>(bytes.size());
            benchmark::DoNotOptimize(bytes.data());
        }
    }
    state.SetBytesProcessed(total);
}
BENCHMARK(BM_PlainReadSideRecords)->Unit(benchmark::kMillisecond);

void BM_MeasurePassage(benchmark::State& state) {
    const auto& passage = truckPassage();
    engine::PassageData data;
    engine::SideScannerSetup left, right;
    for (auto _ : state) {
        engine::readPassageRecords(passage.basePath, data, left, right);
        engine::fillMissingDistances(data);
        engine::filterMirrors(data, engine::measure::Truck, false);
        engine::computeDimensions(data, 21000, engine::DimensionVariant::Standard);
        benchmark::DoNotOptimize(data.width);
    }
}
BENCHMARK(BM_MeasurePassage)->Unit(benchmark::kMillisecond);

void BM_EvaluatePassage(benchmark::State& state) {
    const auto& passage = truckPassage();
    engine::EvaluationRequest request;
    request.passageBase = passage.basePath;
    request.measureType = engine::measure::Truck;
    for (auto _ : state) {
        if (!engine::evaluatePassage(request).measured())
            state.SkipWithError("evaluation failed");
    }
}
BENCHMARK(BM_EvaluatePassage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
