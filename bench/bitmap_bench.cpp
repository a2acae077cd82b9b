// SPDX-License-Identifier: MIT
// Save Bitmap at the largest size, 1600 x 1200 at 24 bits, in a temporary folder: the whole
// command, its parts (drawing, encoding), and the floor of writing the same number of bytes to
// the same folder through the same careful file layer (created, written, flushed with fsync).
// At the end: the command as a multiple of a draw plus that raw write.
//
//   build/<dir>/bench/bench_bitmap --benchmark_repetitions=9
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "BenchFolder.h"
#include "BenchTimes.h"
#include "base/CarefulFile.h"
#include "flake/FlakeRenderer.h"
#include "flake/Random.h"
#include "output/BitmapExport.h"
#include "output/BmpWriter.h"
#include "qt/ImageSurface.h"
#include "qt/QtToolkit.h"

namespace {

using namespace vrin;

constexpr int32_t Largest = 4; // "1600*1200"
constexpr int32_t Depth = 24;

struct Flake {
    Flake() {
        Randomize(42);
        settings.BitmapSize.SetItemIndex(Largest);
        profile.GenerateProfile(settings.Comb.GetValue());
    }
    FlakeSettings settings;
    ArmProfile profile;
};

QImage drawnFlake(Flake& flake) {
    ImageSurface surface(1600, 1200);
    DrawFlake(surface, 1600, 1200, KeepProfileMode, flake.settings, flake.profile);
    return surface.image();
}

// The draw alone, on an image that is already there (as the flake benchmarks draw).
void BM_Draw(benchmark::State& state) {
    Flake flake;
    ImageSurface surface(1600, 1200);
    for (auto _ : state) {
        DrawFlake(surface, 1600, 1200, KeepProfileMode, flake.settings, flake.profile);
        benchmark::DoNotOptimize(surface.image().constBits());
    }
}
BENCHMARK(BM_Draw)->Unit(benchmark::kMillisecond);

void BM_SaveBitmap(benchmark::State& state) {
    Flake flake;
    QtToolkit toolkit;
    for (auto _ : state) {
        const std::string name =
            SaveFlakeBitmapAtDepth(toolkit, flake.settings, flake.profile, Depth);
        state.PauseTiming();
        std::filesystem::remove(name);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * 5760054);
}
BENCHMARK(BM_SaveBitmap)->Unit(benchmark::kMillisecond);

// A draw on a new image, as the command makes one.
void BM_DrawOnly(benchmark::State& state) {
    Flake flake;
    for (auto _ : state) {
        benchmark::DoNotOptimize(drawnFlake(flake));
    }
}
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMillisecond);

void BM_EncodeOnly(benchmark::State& state) {
    Flake flake;
    const QImage image = drawnFlake(flake);
    for (auto _ : state) {
        benchmark::DoNotOptimize(BmpBytes(ImagePixels(image), Depth));
    }
}
BENCHMARK(BM_EncodeOnly)->Unit(benchmark::kMillisecond);

// The floor: the same number of bytes written to the same folder, created and flushed the same way.
void BM_WriteFloor(benchmark::State& state) {
    Flake flake;
    const std::string bytes = BmpBytes(ImagePixels(drawnFlake(flake)), Depth);
    for (auto _ : state) {
        WriteNewFile("floor.bin", bytes);
        state.PauseTiming();
        std::filesystem::remove("floor.bin");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_WriteFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv); // drawing text needs the font database
    bench::BenchFolder folder("vrin-bench-bitmap");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    vrin::bench::TimesReporter times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const auto save = times.WallSeconds("BM_SaveBitmap"), draw = times.WallSeconds("BM_Draw");
    const auto write = times.WallSeconds("BM_WriteFloor");
    if (save && draw && write) {
        std::printf(
            "\nSave Bitmap / (draw + raw write), wall time: %.1f / (%.2f + %.1f) ms = %.2f\n",
            *save * 1e3, *draw * 1e3, *write * 1e3, *save / (*draw + *write));
        const auto cSave = times.Seconds("BM_SaveBitmap"), cDraw = times.Seconds("BM_Draw");
        const auto cWrite = times.Seconds("BM_WriteFloor");
        std::printf("the same in CPU time: %.2f / (%.2f + %.2f) ms = %.2f\n", *cSave * 1e3,
                    *cDraw * 1e3, *cWrite * 1e3, *cSave / (*cDraw + *cWrite));
    }
    benchmark::Shutdown();
    return 0;
}
