// Cost of the model pictures that end every dimension computation, for a long truck.
#include "engine/pictures/JpegWriter.h"
#include "engine/pictures/ModelPictures.h"

#include "SyntheticPassage.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

using engine::pictures::View;

// 300 cross-sections per side over 12 m of lane, 100 outline points each: a semi-trailer
// truck recorded at 25 scans/s.
const engine::PassageData& truckPassage() {
    static const engine::PassageData passage = fixture::boxPassage({.length = 12000,
                                                                    .width = 2550,
                                                                    .height = 4000,
                                                                    .profilesPerSide = 300,
                                                                    .pointsPerProfile = 100});
    return passage;
}

void BM_RenderOnly(benchmark::State& state) {
    const View view = state.range(0) == 0 ? View::Side : View::Top;
    for (auto _ : state) {
        auto rgb = engine::pictures::renderToRgb(truckPassage(), view);
        if (!rgb) {
            state.SkipWithError("no off-screen OpenGL context");
            break;
        }
        benchmark::DoNotOptimize(rgb->data());
    }
    state.SetLabel(view == View::Side ? "side" : "top");
}
// Wall time: the drawing runs on the painter's own thread and llvmpipe's workers, so the
// calling thread's CPU time says nothing. The painter keeps its context, so after the first
// iteration this is the steady cost of a picture.
BENCHMARK(BM_RenderOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// What one evaluation spends on its pictures, without the design's two 50 ms pauses.
void BM_RenderAndSaveBothViews(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pictures-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const engine::PassageData& passage = truckPassage();
    for (auto _ : state) {
        for (View view : {View::Side, View::Top}) {
            const std::string path =
                engine::pictures::picturePath(dir.string(), passage.imageName, view);
            if (!engine::pictures::renderModelPicture(passage, view, path))
                state.SkipWithError("picture not written");
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RenderAndSaveBothViews)->Unit(benchmark::kMillisecond)->UseRealTime();

// The JPEG share of the above: one side picture of the truck encoded at quality 100.
void BM_WriteJpeg(benchmark::State& state) {
    const auto rgb = engine::pictures::renderToRgb(truckPassage(), View::Side);
    if (!rgb) {
        state.SkipWithError("no off-screen OpenGL context");
        return;
    }
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("pictures-bench-" + std::to_string(::getpid()) + ".jpg"))
                                 .string();
    for (auto _ : state) {
        if (!engine::pictures::writeJpeg(path, engine::pictures::kPictureWidth,
                                         engine::pictures::kPictureHeight, *rgb))
            state.SkipWithError("picture not written");
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteJpeg)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

