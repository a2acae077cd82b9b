// SPDX-License-Identifier: MIT
// Whole flakes drawn on images, measured against what the machine must do at least:
//
// - the stroke floor: the pixel writes the teeth's lines need (the pixels each line covers, with
//   the overdraw where lines cross), counted over the same spans the rasteriser draws, and a plain
//   fill of that many pixels;
// - the span writes: the draw's own runs of pixels, worked out beforehand, written into the image
//   in the draw's order after its background, so that only the stores are left;
// - a plain fill of the whole image (the background a draw starts with);
// - the scale: the five bitmap sizes and two larger images, with the time per pixel.
//
// At the end a table gives each draw as a multiple of both fills and its time per pixel.
//
//   QT_QPA_PLATFORM=offscreen build/<dir>/bench/bench_flake --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchFlake.h"
#include "BenchTimes.h"
#include "flake/ArmProfile.h"
#include "flake/FlakeRenderer.h"
#include "flake/FlakeSettings.h"
#include "flake/Random.h"
#include "qt/ImageSurface.h"
#include "raster/LineSpans.h"
#include "raster/PixelBuffer.h"
#include "raster/Raster.h"

namespace {

using namespace vrin;

struct Size {
    int32_t width;
    int32_t height;
};
// The five bitmap sizes, then two larger images for the scale.
constexpr Size Sizes[] = {{320, 240},   {640, 480},   {800, 600},  {1200, 900},
                          {1600, 1200}, {4096, 3072}, {8192, 6144}};
constexpr int32_t Combs[] = {60, 200};
// The sizes the threaded draw is measured at.
constexpr Size ThreadSizes[] = {{1600, 1200}, {8192, 6144}};

std::string key(const char* name, Size size, int32_t comb = 0) {
    std::string k =
        std::string(name) + "/" + std::to_string(size.width) + "/" + std::to_string(size.height);
    return comb > 0 ? k + "/" + std::to_string(comb) : k;
}

// A surface that draws nothing and counts, for every line, the pixels of the spans the rasteriser
// writes on a width x height image, marks each pixel covered at least once and keeps the spans.
class StrokeCounter : public Surface {
  public:
    StrokeCounter(int32_t width, int32_t height)
        : width_(width), height_(height),
          covered_(static_cast<size_t>(width) * static_cast<size_t>(height), 0) {}

    ColorRef PenColor() const override { return pen_; }
    void SetPenColor(ColorRef color) override { pen_ = color; }
    void SetPenWidth(int32_t width) override { rasterPen_ = raster::Pen(width); }
    void SetBrushColor(ColorRef) override {}
    void SetFontHeight(int32_t) override {}
    void Rectangle(int32_t, int32_t, int32_t, int32_t) override {}
    void MoveTo(int32_t x, int32_t y) override {
        x_ = x;
        y_ = y;
    }
    void LineTo(int32_t x, int32_t y) override {
        raster::LineSpans(
            width_, height_, rasterPen_, x_, y_, x, y, [&](int64_t row, int64_t from, int64_t to) {
                writes_ += to - from + 1;
                ++spans_;
                runs_.push_back({static_cast<uint32_t>(row * width_ + from),
                                 static_cast<uint32_t>(to - from + 1),
                                 raster::PixelOf(RedOf(pen_), GreenOf(pen_), BlueOf(pen_))});
                uint8_t* line = covered_.data() + row * width_;
                for (int64_t i = from; i <= to; ++i) {
                    line[i] = 1;
                }
            });
        x_ = x;
        y_ = y;
    }
    void TextOut(int32_t, int32_t, const std::string&) override {}

    // One run of pixels of a line: where it starts in the packed image, its length and colour.
    // Twelve bytes, so that reading them back costs the writing little.
    struct Run {
        uint32_t offset;
        uint32_t count;
        raster::Pixel pixel;
    };

    int64_t Writes() const { return writes_; }
    const std::vector<Run>& Runs() const { return runs_; }
    int64_t Spans() const { return spans_; }
    int64_t Covered() const {
        int64_t n = 0;
        for (const uint8_t c : covered_) {
            n += c;
        }
        return n;
    }

  private:
    int32_t width_;
    int32_t height_;
    ColorRef pen_ = 0;
    raster::Pen rasterPen_{1};
    int32_t x_ = 0;
    int32_t y_ = 0;
    int64_t writes_ = 0;
    int64_t spans_ = 0;
    std::vector<uint8_t> covered_;
    std::vector<Run> runs_;
};

struct Floor {
    int64_t writes;
    int64_t spans;
    int64_t covered;
};

Floor strokeFloor(Size size, int32_t comb) {
    BenchFlake flake(comb);
    StrokeCounter counter(size.width, size.height);
    DrawFlake(counter, size.width, size.height, KeepProfileMode, flake.settings, flake.profile);
    return {counter.Writes(), counter.Spans(), counter.Covered()};
}

void BM_DrawFlake(benchmark::State& state) {
    const Size size{static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1))};
    const auto comb = static_cast<int32_t>(state.range(2));
    const Floor floor = strokeFloor(size, comb);
    BenchFlake flake(comb);
    ImageSurface surface(size.width, size.height);
    for (auto _ : state) {
        DrawFlake(surface, size.width, size.height, KeepProfileMode, flake.settings, flake.profile);
        benchmark::DoNotOptimize(surface.image().constBits());
    }
    const double pixels = double(size.width) * size.height;
    state.counters["stroke_px"] = double(floor.writes);
    state.counters["spans"] = double(floor.spans);
    state.counters["covered_px"] = double(floor.covered);
    state.counters["overdraw"] = double(floor.writes) / double(floor.covered);
    state.counters["s_per_px"] = benchmark::Counter(
        pixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A surface that draws every line into a pixel buffer as it comes, in the renderer's order, and
// fills the background: the draw as it was before its lines were held and drawn band by band.
class InTurnSurface : public Surface {
  public:
    InTurnSurface(int32_t width, int32_t height) : pixels_(width, height) {}
    ColorRef PenColor() const override { return pen_; }
    void SetPenColor(ColorRef color) override { pen_ = color; }
    void SetPenWidth(int32_t width) override { rasterPen_ = raster::Pen(width); }
    void SetBrushColor(ColorRef) override {}
    void SetFontHeight(int32_t) override {}
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        raster::DrawRectangle(pixels_.View(), x1, y1, x2, y2, rasterPen_.Width(), pixel(), pixel());
    }
    void MoveTo(int32_t x, int32_t y) override {
        x_ = x;
        y_ = y;
    }
    void LineTo(int32_t x, int32_t y) override {
        raster::DrawLine(pixels_.View(), rasterPen_, x_, y_, x, y, pixel());
        x_ = x;
        y_ = y;
    }
    void TextOut(int32_t, int32_t, const std::string&) override {}
    const raster::Pixel* Bits() const { return pixels_.View().pixels; }

  private:
    raster::Pixel pixel() const {
        return raster::PixelOf(RedOf(pen_), GreenOf(pen_), BlueOf(pen_));
    }
    raster::PixelBuffer pixels_;
    raster::Pen rasterPen_{1};
    ColorRef pen_ = 0;
    int32_t x_ = 0;
    int32_t y_ = 0;
};

// The flake without its text, every line drawn as it comes.
void BM_DrawFlakeInTurn(benchmark::State& state) {
    const Size size{static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1))};
    BenchFlake flake(static_cast<int32_t>(state.range(2)));
    InTurnSurface surface(size.width, size.height);
    flake.settings.Information.SetItemIndex(1);
    for (auto _ : state) {
        DrawFlake(surface, size.width, size.height, KeepProfileMode, flake.settings, flake.profile);
        benchmark::DoNotOptimize(surface.Bits());
        benchmark::ClobberMemory();
    }
}

// The same flake without its text on the image surface, its lines drawn band by band.
void BM_DrawFlakeNoText(benchmark::State& state) {
    const Size size{static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1))};
    BenchFlake flake(static_cast<int32_t>(state.range(2)));
    ImageSurface surface(size.width, size.height);
    flake.settings.Information.SetItemIndex(1);
    for (auto _ : state) {
        DrawFlake(surface, size.width, size.height, KeepProfileMode, flake.settings, flake.profile);
        benchmark::DoNotOptimize(surface.image().constBits());
    }
}

// The draw of one large image on several threads (Save As, vrin-render of one image): wall time,
// as the threads share the work.
void BM_DrawFlakeThreads(benchmark::State& state) {
    const Size size{static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1))};
    BenchFlake flake(static_cast<int32_t>(state.range(2)));
    ImageSurface surface(size.width, size.height);
    surface.SetDrawThreads(static_cast<unsigned>(state.range(3)));
    for (auto _ : state) {
        DrawFlake(surface, size.width, size.height, KeepProfileMode, flake.settings, flake.profile);
        benchmark::DoNotOptimize(surface.image().constBits());
    }
}

// The draw's own spans written after its background, worked out beforehand: what is left of a draw
// when the lines cost nothing but their stores.
void BM_WriteSpans(benchmark::State& state) {
    const Size size{static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1))};
    BenchFlake flake(static_cast<int32_t>(state.range(2)));
    StrokeCounter counter(size.width, size.height);
    DrawFlake(counter, size.width, size.height, KeepProfileMode, flake.settings, flake.profile);
    raster::PixelBuffer buffer(size.width, size.height);
    const raster::PixelView view = buffer.View();
    for (auto _ : state) {
        raster::Fill(view, raster::PixelOf(0xFF, 0xFF, 0xFF));
        for (const StrokeCounter::Run& run : counter.Runs()) {
            raster::FillPixels(view.pixels + run.offset, run.count, run.pixel);
        }
        benchmark::DoNotOptimize(view.pixels);
        benchmark::ClobberMemory();
    }
}

// A plain fill of `count` pixels, a new colour each time, in an image of the draw's size: the
// overdraw of a draw lands on the same image, so whole fills of it are repeated as often as
// needed, then a part of it.
void fillPixels(benchmark::State& state, Size size, int64_t count) {
    raster::PixelBuffer buffer(size.width, size.height);
    const raster::PixelView view = buffer.View();
    const int64_t whole = int64_t{size.width} * size.height;
    uint8_t colour = 0;
    for (auto _ : state) {
        const raster::Pixel pixel = raster::PixelOf(0, 0xAA, ++colour);
        int64_t left = count;
        for (; left >= whole; left -= whole) {
            raster::Fill(view, pixel);
        }
        raster::FillPixels(view.pixels, left, pixel);
        benchmark::DoNotOptimize(view.pixels);
        benchmark::ClobberMemory();
    }
}

// The stroke floor of a draw: a fill of as many pixels as its lines write.
void BM_FillStrokeFloor(benchmark::State& state) {
    const Size size{static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1))};
    fillPixels(state, size, strokeFloor(size, static_cast<int32_t>(state.range(2))).writes);
}

// A plain fill of the whole image, a new colour each time.
void BM_FillImage(benchmark::State& state) {
    const Size size{static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1))};
    fillPixels(state, size, int64_t{size.width} * size.height);
}

// The same fill as QImage does it, for comparison.
void BM_FillQImage(benchmark::State& state) {
    QImage image(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                 QImage::Format_RGB32);
    unsigned colour = 0;
    for (auto _ : state) {
        image.fill(QColor::fromRgb(0xFF00AA00u | (++colour & 0xFF)));
        benchmark::DoNotOptimize(image.constBits());
    }
}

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

void registerAll() {
    for (const Size size : Sizes) {
        for (const int32_t comb : Combs) {
            benchmark::RegisterBenchmark("BM_DrawFlake", BM_DrawFlake)
                ->Args({size.width, size.height, comb})
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark("BM_FillStrokeFloor", BM_FillStrokeFloor)
                ->Args({size.width, size.height, comb})
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark("BM_WriteSpans", BM_WriteSpans)
                ->Args({size.width, size.height, comb})
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark("BM_DrawFlakeInTurn", BM_DrawFlakeInTurn)
                ->Args({size.width, size.height, comb})
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark("BM_DrawFlakeNoText", BM_DrawFlakeNoText)
                ->Args({size.width, size.height, comb})
                ->Unit(benchmark::kMicrosecond);
        }
        benchmark::RegisterBenchmark("BM_FillImage", BM_FillImage)
            ->Args({size.width, size.height})
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_FillQImage", BM_FillQImage)
            ->Args({size.width, size.height})
            ->Unit(benchmark::kMicrosecond);
    }
    for (const Size size : ThreadSizes) {
        for (const int64_t threads : {1, 2, 4, 8}) {
            benchmark::RegisterBenchmark("BM_DrawFlakeThreads", BM_DrawFlakeThreads)
                ->Args({size.width, size.height, 200, threads})
                ->UseRealTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::RegisterBenchmark("BM_GenerateProfile", BM_GenerateProfile)->Arg(60)->Arg(200);
}

// Each draw against the fills, and its time per pixel against the smallest image's.
void printRatios(const bench::TimesReporter& times) {
    std::printf(
        "\nCPU time, medians where repeated. floor = a fill of the pixels the lines write,\n"
        "spans = the background and the draw's own spans written, worked out beforehand\n");
    std::printf("%-10s %5s %10s %10s %10s %10s %9s %9s %9s %9s %9s\n", "size", "comb", "draw us",
                "fill us", "floor us", "spans us", "x fill", "x floor", "x spans", "ns/px",
                "x 320px");
    for (const int32_t comb : Combs) {
        std::optional<double> smallest;
        for (const Size size : Sizes) {
            const auto draw = times.Seconds(key("BM_DrawFlake", size, comb));
            const auto fill = times.Seconds(key("BM_FillImage", size));
            const auto floor = times.Seconds(key("BM_FillStrokeFloor", size, comb));
            const auto spans = times.Seconds(key("BM_WriteSpans", size, comb));
            if (!draw || !fill || !floor || !spans) {
                continue;
            }
            const double perPixel = *draw / (double(size.width) * size.height);
            if (!smallest) {
                smallest = perPixel;
            }
            const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
            std::printf("%-10s %5d %10.1f %10.1f %10.1f %10.1f %9.2f %9.2f %9.2f %9.3f %9.3f\n",
                        name.c_str(), comb, *draw * 1e6, *fill * 1e6, *floor * 1e6, *spans * 1e6,
                        *draw / *fill, *draw / *floor, *draw / *spans, perPixel * 1e9,
                        perPixel / *smallest);
        }
    }
    std::printf("\nWall time of the threaded draw, Comb 200, and its speed-up over one thread\n");
    std::printf("%-10s %8s %10s %9s\n", "size", "threads", "draw us", "x faster");
    for (const Size size : ThreadSizes) {
        const std::string base = key("BM_DrawFlakeThreads", size, 200);
        const auto one = times.WallSeconds(base + "/1/real_time");
        for (const int threads : {1, 2, 4, 8}) {
            const auto wall =
                times.WallSeconds(base + "/" + std::to_string(threads) + "/real_time");
            if (!one || !wall) {
                continue;
            }
            const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
            std::printf("%-10s %8d %10.1f %9.2f\n", name.c_str(), threads, *wall * 1e6,
                        *one / *wall);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv); // the text needs the font database
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    bench::TimesReporter times;
    benchmark::RunSpecifiedBenchmarks(&times);
    printRatios(times);
    benchmark::Shutdown();
    return 0;
}
