// Save As and vrin-render, each beside its floor, in one run:
// - Save As PNG at 1600 x 1200 and 8192 x 8192 beside the plain draw of that size and a raw write
//   of the same pixels (the image's bytes through the same careful file layer); SVG and PDF at
//   1600 x 1200 beside the plain draw. The 8192 x 8192 rows report the process's peak memory.
// - vrin-render's flakes per second for a series of 200 PNG files at 640 x 480 and 1600 x 1200,
//   on one thread and on one per core, beside the same images drawn, encoded and written one
//   after the other in-process.
// At the end: each Save As as a multiple of its floor, in wall time (the file is flushed to the
// disk in Save As and in the raw write alike) and in CPU time.
//
//   build/<dir>/bench/bench_export --benchmark_filter='PlainDraw|RawWrite|SaveAs'
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "BenchFolder.h"
#include "BenchTimes.h"
#include "base/CarefulFile.h"
#include "flake/FlakeNumber.h"
#include "output/FlakeExport.h"
#include "qt/ImageSurface.h"
#include "qt/QtToolkit.h"
#include "render/RenderPlan.h"
#include "render/RenderRun.h"

namespace {

using namespace vrin;

QtToolkit& Toolkit() {
    static QtToolkit toolkit;
    return toolkit;
}

FlakeRecipe Recipe() {
    FlakeRecipe recipe;
    recipe.State = 20240611;
    recipe.Core = 3;
    return recipe;
}

double PeakMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kB on Linux
}

void BM_PlainDraw(benchmark::State& state) {
    const auto w = static_cast<int32_t>(state.range(0));
    const auto h = static_cast<int32_t>(state.range(1));
    RecipeFlake flake(Recipe());
    for (auto _ : state) {
        ImageSurface surface(w, h);
        flake.Draw(surface, w, h, FlakeOptions{});
        benchmark::DoNotOptimize(surface.Pixels().pixels);
    }
    state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_PlainDraw)
    ->Args({1600, 1200})
    ->Args({8192, 8192})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The image's own bytes written through the careful file layer: what any writer of these pixels
// has to pay at least for the disk.
void BM_RawWrite(benchmark::State& state) {
    const auto w = static_cast<int32_t>(state.range(0));
    const auto h = static_cast<int32_t>(state.range(1));
    RecipeFlake flake(Recipe());
    ImageSurface surface(w, h);
    flake.Draw(surface, w, h, FlakeOptions{});
    const raster::ConstPixelView view = surface.Pixels();
    const std::string bytes(reinterpret_cast<const char*>(view.pixels),
                            static_cast<size_t>(view.stride) * 4 * static_cast<size_t>(h));
    for (auto _ : state) {
        WriteNewFile("raw.bin", bytes);
        state.PauseTiming();
        std::filesystem::remove("raw.bin");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_RawWrite)
    ->Args({1600, 1200})
    ->Args({8192, 8192})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SaveAs(benchmark::State& state) {
    ExportRequest request;
    request.format = static_cast<ExportFormat>(state.range(0));
    request.width = static_cast<int32_t>(state.range(1));
    request.height = static_cast<int32_t>(state.range(2));
    request.flakeNumber = FormatFlakeNumber(Recipe());
    const std::string name = std::string("flake.") + ui::SaveFormatExtension(request.format);
    int64_t size = 0;
    for (auto _ : state) {
        SaveFlakeAs(Toolkit(), name, request, Recipe());
        state.PauseTiming();
        size = static_cast<int64_t>(std::filesystem::file_size(name));
        std::filesystem::remove(name);
        state.ResumeTiming();
    }
    state.SetLabel(ui::SaveFormatExtension(request.format));
    state.counters["file_kB"] = static_cast<double>(size) / 1000.0;
    state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_SaveAs)
    ->Args({static_cast<int>(ExportFormat::Png), 1600, 1200})
    ->Args({static_cast<int>(ExportFormat::Svg), 1600, 1200})
    ->Args({static_cast<int>(ExportFormat::Pdf), 1600, 1200})
    ->Args({static_cast<int>(ExportFormat::Png), 8192, 8192})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

constexpr int SeriesLength = 200;

std::vector<std::string> SeriesArguments(int64_t w, int64_t h) {
    std::ostringstream size;
    size << w << "x" << h;
    return {"--count", std::to_string(SeriesLength),
            "--seed",  "7",
            "-s",      size.str(),
            "-o",      "series/{n}.png",
            "--force"};
}

// A whole vrin-render run, in-process, on `threads` threads (0: one per core).
void BM_RenderSeries(benchmark::State& state) {
    const auto threads = static_cast<unsigned>(state.range(2));
    const std::vector<std::string> arguments = SeriesArguments(state.range(0), state.range(1));
    std::filesystem::create_directories("series");
    std::ostringstream out, err;
    for (auto _ : state) {
        render::RenderIo io{out, err};
        io.threads = threads;
        if (render::RunRender(arguments, Toolkit(), io) != 0) {
            state.SkipWithError(err.str().c_str());
            break;
        }
    }
    std::filesystem::remove_all("series");
    state.SetItemsProcessed(state.iterations() * SeriesLength);
    state.SetLabel(threads == 0 ? std::to_string(std::thread::hardware_concurrency()) + " threads"
                                : std::to_string(threads) + " thread");
}
BENCHMARK(BM_RenderSeries)
    ->Args({640, 480, 1})
    ->Args({640, 480, 0})
    ->Args({1600, 1200, 1})
    ->Args({1600, 1200, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The same 200 images drawn, encoded and written one after the other, without the run around
// them: the floor for one thread.
void BM_SeriesFloor(benchmark::State& state) {
    const render::RenderPlan plan = render::PlanRender(
        render::ParseRenderOptions(SeriesArguments(state.range(0), state.range(1))), 0);
    std::filesystem::create_directories("floor");
    for (auto _ : state) {
        for (const render::PlannedFlake& planned : plan.flakes) {
            RecipeFlake flake(planned.recipe);
            ImageSurface surface(plan.request.width, plan.request.height);
            flake.Draw(surface, plan.request.width, plan.request.height, FlakeOptions{});
            const std::string bytes = Toolkit().EncodePng(
                surface.Pixels(), false,
                {{"Flake Number", planned.number}, {"Software", SoftwareText()}});
            ReplaceFile("floor/" + planned.fileName.substr(7), bytes);
        }
    }
    std::filesystem::remove_all("floor");
    state.SetItemsProcessed(state.iterations() * SeriesLength);
}
BENCHMARK(BM_SeriesFloor)
    ->Args({640, 480})
    ->Args({1600, 1200})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// One line of the closing table: `save` against the sum of `floor`, in wall and in CPU time.
void PrintRatio(const bench::TimesReporter& times, const char* what, const std::string& save,
                const std::vector<std::string>& floor) {
    const auto wall = times.WallSeconds(save), cpu = times.Seconds(save);
    if (!wall || !cpu) {
        return;
    }
    double floorWall = 0, floorCpu = 0;
    for (const std::string& part : floor) {
        const auto partWall = times.WallSeconds(part), partCpu = times.Seconds(part);
        if (!partWall || !partCpu) {
            return;
        }
        floorWall += *partWall;
        floorCpu += *partCpu;
    }
    std::printf("%-34s wall %8.1f / %8.1f ms = %5.2f   CPU %8.1f / %8.1f ms = %5.2f\n", what,
                *wall * 1e3, floorWall * 1e3, *wall / floorWall, *cpu * 1e3, floorCpu * 1e3,
                *cpu / floorCpu);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    bench::BenchFolder folder("vrin-bench-export");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    bench::TimesReporter times;
    benchmark::RunSpecifiedBenchmarks(&times);
    const std::string draw = "BM_PlainDraw/1600/1200/real_time";
    const std::string write = "BM_RawWrite/1600/1200/real_time";
    const std::string drawLarge = "BM_PlainDraw/8192/8192/real_time";
    const std::string writeLarge = "BM_RawWrite/8192/8192/real_time";
    std::printf("\n");
    PrintRatio(times, "PNG 1600 x 1200 / (draw + raw)", "BM_SaveAs/1/1600/1200/real_time",
               {draw, write});
    PrintRatio(times, "PNG 8192 x 8192 / (draw + raw)", "BM_SaveAs/1/8192/8192/real_time",
               {drawLarge, writeLarge});
    PrintRatio(times, "SVG 1600 x 1200 / draw", "BM_SaveAs/2/1600/1200/real_time", {draw});
    PrintRatio(times, "PDF 1600 x 1200 / draw", "BM_SaveAs/3/1600/1200/real_time", {draw});
    benchmark::Shutdown();
    return 0;
}
