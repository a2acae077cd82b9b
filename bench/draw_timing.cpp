// SPDX-License-Identifier: MIT
// Whole flakes drawn the way this build's Save Bitmap and Test Draw draw them, timed with a plain
// loop, so that the Linux build and the Windows build (which has no Google Benchmark) measure the
// same work from the same source:
//
// - Linux: ImageSurface, a 32-bit QImage whose lines and rectangles our rasteriser writes, the
//   text through QPainter (the window draws on the same kind of image);
// - Windows: PixelCanvas, our rasteriser on plain pixels with GDI's text (the window draws the
//   same way into a DIB section).
//
// The flake is the same on both: the seeded profile kept, the tooth colours drawn anew from the
// same seed, the default settings (Information on) with Comb set. Each case is warmed up, then
// timed in repetitions of a batch of draws long enough for the clock; a draw ends with its pixels
// read back (GdiFlush on Windows, the painter ended on Linux). Wall time of a steady clock:
// CPU time on Windows comes in scheduler ticks, far too coarse for one draw.
//
//   bench_draw [repetitions]
//
// prints one line per case, "width height comb median_us min_us max_us draws_per_repetition",
// after a few comment lines starting with '#'. bench/windows-draw.sh runs both builds and puts
// them side by side.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "BenchFlake.h"
#include "flake/ArmProfile.h"
#include "flake/FlakeRenderer.h"
#include "flake/FlakeSettings.h"
#include "flake/Random.h"

#ifdef _WIN32
#include "win32/PixelCanvas.h"
#else
#include <QGuiApplication>

#include "qt/ImageSurface.h"
#endif

namespace {

using namespace vrin;
using Clock = std::chrono::steady_clock;

#ifdef _WIN32
using Canvas = PixelCanvas;
constexpr const char* CanvasName = "PixelCanvas (plain pixels, our rasteriser)";
#else
using Canvas = ImageSurface;
constexpr const char* CanvasName = "ImageSurface (QImage RGB32, our rasteriser)";
#endif

struct Case {
    int32_t width;
    int32_t height;
    int32_t comb;
};
constexpr Case Cases[] = {{640, 480, 60}, {640, 480, 200}, {1600, 1200, 60}, {1600, 1200, 200}};
// A timed batch lasts at least this long; the warm-up too.
constexpr double BatchSeconds = 0.03;
constexpr double WarmUpSeconds = 0.2;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// One draw, finished: its pixels read back, one of them kept so the read is not dropped.
volatile uint32_t sink = 0;
void drawOnce(Canvas& canvas, BenchFlake& flake) {
    DrawFlake(canvas.DrawingSurface(), canvas.Width(), canvas.Height(), KeepProfileMode,
              flake.settings, flake.profile);
    const raster::ConstPixelView pixels = canvas.Pixels();
    sink = pixels.pixels[0];
}

// Seconds for one draw in each repetition.
std::vector<double> timeCase(const Case& c, int repetitions, int& batch) {
    BenchFlake flake(c.comb);
    Canvas canvas(c.width, c.height);

    // Warm-up, which also gives the batch size.
    int draws = 0;
    const Clock::time_point warmStart = Clock::now();
    Clock::duration warm{};
    do {
        drawOnce(canvas, flake);
        ++draws;
        warm = Clock::now() - warmStart;
    } while (seconds(warm) < WarmUpSeconds);
    const double perDraw = seconds(warm) / draws;
    batch = std::max(1, static_cast<int>(BatchSeconds / perDraw + 0.5));

    std::vector<double> times;
    for (int r = 0; r < repetitions; ++r) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < batch; ++i) {
            drawOnce(canvas, flake);
        }
        times.push_back(seconds(Clock::now() - start) / batch);
    }
    return times;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int run(int repetitions) {
    std::printf("# bench_draw: %s, %d repetitions, seed %u, wall time per draw in us\n", CanvasName,
                repetitions, static_cast<unsigned>(BenchFlake::Seed));
    std::printf("# width height comb median_us min_us max_us draws_per_repetition\n");
    for (const Case& c : Cases) {
        int batch = 0;
        const std::vector<double> times = timeCase(c, repetitions, batch);
        const auto [low, high] = std::minmax_element(times.begin(), times.end());
        std::printf("%d %d %d %.1f %.1f %.1f %d\n", c.width, c.height, c.comb, median(times) * 1e6,
                    *low * 1e6, *high * 1e6, batch);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int repetitions = 15;
    if (argc > 2 || (argc == 2 && (repetitions = std::atoi(argv[1])) <= 0)) {
        std::fprintf(stderr, "usage: bench_draw [repetitions]\n");
        return 2;
    }
#ifndef _WIN32
    // The text needs the font database; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
#endif
    try {
        return run(repetitions);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_draw: %s\n", e.what());
        return 1;
    }
}
