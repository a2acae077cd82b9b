// Whole flakes drawn on images of the five bitmap sizes, the arm profile on its own, and a plain
// fill of each image as the floor that a draw is measured against.
//
//   QT_QPA_PLATFORM=offscreen build/<dir>/bench/bench_flake
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include "flake/ArmProfile.h"
#include "flake/FlakeRenderer.h"
#include "flake/FlakeSettings.h"
#include "flake/Random.h"
#include "qt/ImageSurface.h"

namespace {

using namespace vrin;

constexpr int kSizes[][2] = {{320, 240}, {640, 480}, {800, 600}, {1200, 900}, {1600, 1200}};

void sizeArgs(benchmark::internal::Benchmark* b, bool withComb) {
    for (const auto& size : kSizes) {
        if (withComb) {
            b->Args({size[0], size[1], 60});
            b->Args({size[0], size[1], 200});
        } else {
            b->Args({size[0], size[1]});
        }
    }
    b->Unit(benchmark::kMicrosecond);
}

// A flake as Save Bitmap draws it: the profile kept, the tooth colours drawn anew, the image
// complete when the draw returns.
void BM_DrawFlake(benchmark::State& state) {
    const auto width = static_cast<int32_t>(state.range(0));
    const auto height = static_cast<int32_t>(state.range(1));
    FlakeSettings settings;
    settings.Comb.SetValue(static_cast<int32_t>(state.range(2)));
    PortableRandom random(12345);
    ScopedRandomSource scoped(random);
    ArmProfile profile;
    profile.GenerateProfile(settings.Comb.GetValue());
    ImageSurface surface(width, height);
    for (auto _ : state) {
        DrawFlake(surface, width, height, KeepProfileMode, settings, profile);
        benchmark::DoNotOptimize(surface.image().constBits());
    }
}
BENCHMARK(BM_DrawFlake)->Apply([](benchmark::internal::Benchmark* b) { sizeArgs(b, true); });

// The floor: one plain fill of an image of the same size and format.
void BM_FillImage(benchmark::State& state) {
    ImageSurface surface(static_cast<int32_t>(state.range(0)),
                         static_cast<int32_t>(state.range(1)));
    QImage image = surface.image().copy();
    unsigned colour = 0;
    for (auto _ : state) {
        image.fill(QColor::fromRgb(0xFF00AA00u | (++colour & 0xFF)));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_FillImage)->Apply([](benchmark::internal::Benchmark* b) { sizeArgs(b, false); });

void BM_GenerateProfile(benchmark::State& state) {
    PortableRandom random(12345);
    ScopedRandomSource scoped(random);
    ArmProfile profile;
    const auto n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        profile.GenerateProfile(n);
        benchmark::DoNotOptimize(profile.BranchX.data());
    }
}
BENCHMARK(BM_GenerateProfile)->Arg(60)->Arg(200);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
