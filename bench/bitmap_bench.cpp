// Save Bitmap at the largest size, 1600 x 1200 at 24 bits, in a temporary folder: the whole
// command, its parts (drawing, encoding), and the floor of writing the same number of bytes to
// the same folder through the same careful file layer.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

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

// A temporary working folder for the whole run.
class BenchFolder {
  public:
    BenchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vrin-bench-bitmap-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
        std::filesystem::current_path(path_);
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::current_path("/", ignored);
        std::filesystem::remove_all(path_, ignored);
    }

  private:
    std::string path_;
};

struct Flake {
    Flake() {
        Randomize(42);
        settings.BitmapSize.SetItemIndex(Largest);
        profile.GenerateProfile(settings.Comb.GetValue());
    }
    FlakeSettings settings;
    ArmProfile profile;
};

std::unique_ptr<ImageSurface> drawnFlake(Flake& flake) {
    auto surface = std::make_unique<ImageSurface>(1600, 1200);
    DrawFlake(*surface, 1600, 1200, KeepProfileMode, flake.settings, flake.profile);
    surface->image();
    return surface;
}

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

void BM_DrawOnly(benchmark::State& state) {
    Flake flake;
    for (auto _ : state) {
        benchmark::DoNotOptimize(drawnFlake(flake));
    }
}
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMillisecond);

void BM_EncodeOnly(benchmark::State& state) {
    Flake flake;
    const std::unique_ptr<ImageSurface> image = drawnFlake(flake);
    for (auto _ : state) {
        benchmark::DoNotOptimize(BmpBytes(image->Pixels(), Depth));
    }
}
BENCHMARK(BM_EncodeOnly)->Unit(benchmark::kMillisecond);

// The floor: the same number of bytes written to the same folder, created and flushed the same way.
void BM_WriteFloor(benchmark::State& state) {
    Flake flake;
    const std::string bytes = BmpBytes(drawnFlake(flake)->Pixels(), Depth);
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
    BenchFolder folder;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
