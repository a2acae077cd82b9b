// SPDX-License-Identifier: MIT
// The window's Test Draw at a device pixel ratio of 1 and of 2, side by side: a new flake drawn
// on the window's drawing in device pixels, then painted over a client area of the same device
// size as an expose does. The client area is the 632 x 453 that a 640 x 480 window has in a
// typical frame.
//
//   QT_QPA_PLATFORM=offscreen build/<dir>/bench/bench_window
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "flake/ArmProfile.h"
#include "flake/FlakeRenderer.h"
#include "flake/FlakeSettings.h"
#include "flake/Random.h"
#include "qt/PainterSurface.h"

namespace {

using namespace vrin;

constexpr int ClientWidth = 632;
constexpr int ClientHeight = 453;

void BM_WindowDraw(benchmark::State& state) {
    const auto ratio = static_cast<int>(state.range(0));
    const int width = ClientWidth * ratio;
    const int height = ClientHeight * ratio;
    FlakeSettings settings;
    PortableRandom random(12345);
    ScopedRandomSource scoped(random);
    ArmProfile profile;
    PainterSurface surface;
    QImage screen(width, height, QImage::Format_RGB32);
    screen.setDevicePixelRatio(ratio);
    for (auto _ : state) {
        QImage drawing(width, height, QImage::Format_RGB32);
        surface.SetDevice(&drawing);
        DrawFlake(surface, width, height, 0, settings, profile);
        surface.SetDevice(nullptr);
        drawing.setDevicePixelRatio(ratio);
        QPainter painter(&screen);
        painter.drawImage(0, 0, drawing);
        painter.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_WindowDraw)->ArgName("ratio")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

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
