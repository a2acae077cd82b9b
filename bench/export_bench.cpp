// SPDX-License-Identifier: MIT
// Save As and vrin-render, each beside its floor, in one run:
// - Save As PNG at 1600 x 1200 and 8192 x 8192 beside the plain draw of that size and a raw write
//   of the same pixels (the image's bytes through the same careful file layer); SVG and PDF at
//   1600 x 1200 beside the plain draw. The 8192 x 8192 rows report the process's peak memory.
// - vrin-render's flakes per second for a series of 200 PNG files at 640 x 480 and 1600 x 1200,
//   on 1, 2, 4 and 8 workers, written to a disk and to tmpfs, beside the same flakes only drawn
//   (BM_SeriesDraw) and made the way it was done before (BM_SeriesFloor).
// At the end: each Save As as a multiple of its floor, in wall time (the file is flushed to the
// disk in Save As and in the raw write alike) and in CPU time.
//
//   build/<dir>/bench/bench_export --benchmark_filter='PlainDraw|RawWrite|SaveAs'
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//   build/<dir>/bench/bench_export --benchmark_filter='Series'
//       --benchmark_report_aggregates_only=true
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
#include <vector>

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

// Where a series writes its files: 0 the system's temporary folder (a disk here), 1 a folder in
// /dev/shm (memory, where the disk's flushes cost nothing).
std::string SeriesFolder(int64_t where) {
    if (where == 1) {
        return "/dev/shm/vrin-bench-series-" + std::to_string(::getpid());
    }
    return "series";
}

// A whole vrin-render run of 200 PNG files, in-process, with `workers` workers: the flakes per
// second.
void BM_RenderSeries(benchmark::State& state) {
    const auto workers = static_cast<unsigned>(state.range(2));
    const std::string folder = SeriesFolder(state.range(3));
    std::vector<std::string> arguments = SeriesArguments(state.range(0), state.range(1));
    arguments.push_back("--jobs=" + std::to_string(workers));
    for (std::string& argument : arguments) {
        if (argument == "series/{n}.png") {
            argument = folder + "/{n}.png";
        }
    }
    std::error_code made;
    if (!std::filesystem::create_directories(folder, made) && made) {
        state.SkipWithError(("no folder " + folder).c_str());
        return;
    }
    std::ostringstream out, err;
    for (auto _ : state) {
        render::RenderIo io{out, err};
        if (render::RunRender(arguments, Toolkit(), io) != 0) {
            state.SkipWithError(err.str().c_str());
            break;
        }
    }
    std::filesystem::remove_all(folder);
    state.SetItemsProcessed(state.iterations() * SeriesLength);
    state.SetLabel(std::to_string(workers) + (workers == 1 ? " worker, " : " workers, ") +
                   (state.range(3) == 1 ? "tmpfs" : "disk"));
}
BENCHMARK(BM_RenderSeries)
    ->ArgNames({"w", "h", "workers", "tmpfs"})
    ->ArgsProduct({{640}, {480}, {1, 8}, {0, 1}})
    ->ArgsProduct({{1600}, {1200}, {1, 2, 4, 8}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

// The same 200 flakes only drawn, one after the other on one image made once: what a flake of
// the series costs at least.
void BM_SeriesDraw(benchmark::State& state) {
    const render::RenderPlan plan = render::PlanRender(
        render::ParseRenderOptions(SeriesArguments(state.range(0), state.range(1))), 0);
    ImageSurface surface(plan.request.width, plan.request.height);
    for (auto _ : state) {
        for (const render::PlannedFlake& planned : plan.flakes) {
            RecipeFlake flake(planned.recipe);
            flake.Draw(surface, plan.request.width, plan.request.height, FlakeOptions{});
            benchmark::DoNotOptimize(surface.Pixels().pixels);
        }
    }
    state.SetItemsProcessed(state.iterations() * SeriesLength);
}
BENCHMARK(BM_SeriesDraw)
    ->ArgNames({"w", "h"})
    ->Args({640, 480})
    ->Args({1600, 1200})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

// The same 200 images the way vrin-render made them before it wrote its own PNGs: a new image
// each, Qt's encoder, the file written on the same thread.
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

// The series of one size: each run's flakes per second and its speed-up over one worker, on the
// disk and on tmpfs, and one worker's time per flake as a multiple of the draw alone.
void PrintSeries(const bench::TimesReporter& times, int w, int h,
                 const std::vector<int>& workerCounts) {
    const std::string size = "/w:" + std::to_string(w) + "/h:" + std::to_string(h);
    const std::string repeated = "/iterations:1/repeats:3/real_time";
    const auto run = [&](int workers, int tmpfs) {
        return times.WallSeconds("BM_RenderSeries" + size + "/workers:" + std::to_string(workers) +
                                 "/tmpfs:" + std::to_string(tmpfs) + repeated);
    };
    const std::string drawName = "BM_SeriesDraw" + size + repeated;
    const auto draw = times.WallSeconds(drawName);
    const auto drawCpu = times.Seconds(drawName);
    for (const int tmpfs : {0, 1}) {
        const auto one = run(1, tmpfs);
        if (!one) {
            continue;
        }
        std::printf("series %4d x %4d %-5s", w, h, tmpfs ? "tmpfs" : "disk");
        for (const int workers : workerCounts) {
            if (const auto t = run(workers, tmpfs)) {
                std::printf("  %d: %6.1f/s x%4.2f", workers, SeriesLength / *t, *one / *t);
            }
        }
        // One worker runs on the benchmark's own thread, so its CPU time is the whole work.
        const auto oneCpu = times.Seconds("BM_RenderSeries" + size +
                                          "/workers:1/tmpfs:" + std::to_string(tmpfs) + repeated);
        if (draw && drawCpu && oneCpu) {
            std::printf("   1 worker / draw alone: wall %4.2f CPU %4.2f", *one / *draw,
                        *oneCpu / *drawCpu);
        }
        std::printf("\n");
    }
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
    PrintSeries(times, 640, 480, {1, 8});
    PrintSeries(times, 1600, 1200, {1, 2, 4, 8});
    benchmark::Shutdown();
    return 0;
}
