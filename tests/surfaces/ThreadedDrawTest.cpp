// SPDX-License-Identifier: MIT
// Whole flakes on image surfaces, whose lines are held and drawn together band by band, on one
// thread and on several, against the same flake drawn line by line straight into a pixel buffer:
// byte for byte the same pixels, over random flakes and odd sizes, and with the text on, the
// threaded image the same as the one drawn on one thread.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "flake/FlakeRecipe.h"
#include "flake/FlakeRenderer.h"
#include "flake/FlakeSettings.h"
#include "qt/ImageSurface.h"
#include "raster/PixelBuffer.h"
#include "raster/Raster.h"

namespace vrin {
namespace {

raster::Pixel pixelOf(ColorRef c) {
    return raster::PixelOf(RedOf(c), GreenOf(c), BlueOf(c));
}

// Every line drawn at once with DrawLine and every rectangle with DrawRectangle: the order the
// renderer gives. No text.
class LineByLineSurface : public Surface {
  public:
    LineByLineSurface(int32_t width, int32_t height) : pixels_(width, height) {}
    ColorRef PenColor() const override { return pen_; }
    void SetPenColor(ColorRef color) override { pen_ = color & 0xFFFFFF; }
    void SetPenWidth(int32_t width) override { rasterPen_ = raster::Pen(width); }
    void SetBrushColor(ColorRef color) override { brush_ = color; }
    void SetFontHeight(int32_t) override {}
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        raster::DrawRectangle(pixels_.View(), x1, y1, x2, y2, rasterPen_.Width(), pixelOf(pen_),
                              pixelOf(brush_));
    }
    void MoveTo(int32_t x, int32_t y) override {
        x_ = x;
        y_ = y;
    }
    void LineTo(int32_t x, int32_t y) override {
        raster::DrawLine(pixels_.View(), rasterPen_, x_, y_, x, y, pixelOf(pen_));
        x_ = x;
        y_ = y;
    }
    void TextOut(int32_t, int32_t, const std::string&) override { ADD_FAILURE() << "text"; }
    raster::ConstPixelView Pixels() const { return pixels_.View(); }

  private:
    raster::PixelBuffer pixels_;
    raster::Pen rasterPen_{1};
    ColorRef pen_ = 0;
    ColorRef brush_ = 0xFFFFFF;
    int32_t x_ = 0;
    int32_t y_ = 0;
};

FlakeRecipe randomRecipe(std::mt19937& random, int32_t information) {
    auto in = [&](RecipeRange range) {
        return std::uniform_int_distribution<int32_t>(range.Min, range.Max)(random);
    };
    FlakeRecipe r;
    r.State = random();
    r.Turn = in(TurnRange);
    r.Color = in(ColorRange);
    r.Comb = in(CombRange);
    r.Core = std::uniform_int_distribution<int32_t>(1, r.Comb / 27)(random);
    r.BgColor = std::uniform_int_distribution<int32_t>(0, 3)(random);
    r.Information = information;
    return r;
}

// The image's pixels that differ from the reference in their colour bytes.
int64_t differences(const QImage& image, raster::ConstPixelView reference) {
    EXPECT_EQ(image.width(), reference.width);
    EXPECT_EQ(image.height(), reference.height);
    int64_t different = 0;
    for (int32_t y = 0; y < reference.height; ++y) {
        const auto* row = reinterpret_cast<const raster::Pixel*>(image.constScanLine(y));
        for (int32_t x = 0; x < reference.width; ++x) {
            different += ((row[x] ^ reference.At(x, y)) & 0xFFFFFF) != 0;
        }
    }
    return different;
}

QImage drawOnImage(const FlakeRecipe& recipe, int32_t width, int32_t height, unsigned threads) {
    FlakeSettings settings;
    ArmProfile profile;
    ApplyRecipe(recipe, settings);
    ImageSurface image(width, height);
    image.SetDrawThreads(threads);
    ReplayFlake(image, width, height, recipe, settings, profile);
    return image.image().copy();
}

struct Size {
    int32_t width;
    int32_t height;
};

TEST(ThreadedDrawTest, FlakesOnImagesAreTheSameAsDrawnLineByLine) {
    // Small ones drawn on one thread line by line whatever is asked, large ones (odd sizes among
    // them) cut into tiles for the threads, and one large enough to be drawn band by band on
    // one thread too.
    const Size sizes[] = {{1, 1},      {7, 5},       {320, 240},  {641, 479},
                          {1201, 899}, {1600, 1200}, {2049, 2051}};
    std::mt19937 random(20261217);
    for (const Size size : sizes) {
        const FlakeRecipe recipe = randomRecipe(random, 1);
        FlakeSettings settings;
        ArmProfile profile;
        ApplyRecipe(recipe, settings);
        LineByLineSurface reference(size.width, size.height);
        ReplayFlake(reference, size.width, size.height, recipe, settings, profile);
        for (unsigned threads : {1u, 3u, 0u}) {
            EXPECT_EQ(differences(drawOnImage(recipe, size.width, size.height, threads),
                                  reference.Pixels()),
                      0)
                << size.width << " x " << size.height << " on " << threads << " threads, comb "
                << recipe.Comb << " turn " << recipe.Turn;
        }
    }
}

TEST(ThreadedDrawTest, WithTheTextOnThreadsDrawTheSameImageAsOne) {
    std::mt19937 random(77);
    for (const Size size : {Size{1600, 1200}, Size{1023, 1025}}) {
        const FlakeRecipe recipe = randomRecipe(random, 0);
        const QImage one = drawOnImage(recipe, size.width, size.height, 1);
        const QImage many = drawOnImage(recipe, size.width, size.height, 0);
        EXPECT_TRUE(one == many) << size.width << " x " << size.height;
        // The text is there: black pixels, which no tooth colour and no background but Black has.
        if (recipe.BgColor != 3) {
            EXPECT_GT(std::count(reinterpret_cast<const QRgb*>(one.constBits()),
                                 reinterpret_cast<const QRgb*>(one.constBits()) +
                                     int64_t{one.width()} * one.height(),
                                 qRgb(0, 0, 0)),
                      0);
        }
    }
}

} // namespace
} // namespace vrin
