#include "FlakeRenderer.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "FlakeMath.h"
#include "IntText.h"
#include "Random.h"

namespace vrin {

namespace {

// Arms in drawing order, in degrees before Turn is added.
constexpr int32_t kArmAngles[] = {0, -60, 60, 120, -120, 180};

// One draw's frame: the centre and the pixels per profile unit, with the settings it reads.
class FlakeFrame {
public:
    FlakeFrame(Surface& surface, int32_t W, int32_t H, int32_t n, int32_t turn, int32_t core)
        : surface_(surface), turn_(turn), core_(core) {
        const double size = std::min(W, H);
        cx_ = cy_ = Round(size) / 2;
        scale_ = 0.95 * size / 2 / n;
    }

    int32_t ScalePt(double v) const { return Round(v * scale_); }

    // One tooth on one arm: tip, tooth point, both core points, tooth point, other tip.
    void DrawTooth(int32_t angle, double tipX, double tipY, double pointX, double pointY,
                   double tip2X, double tip2Y) const {
        const double theta = angle + turn_;
        const double xs[6] = {tipX, pointX, 0.0, 0.0, pointX, tip2X};
        const double ys[6] = {tipY, pointY, static_cast<double>(core_),
                              -static_cast<double>(core_), pointY, tip2Y};
        for (int k = 0; k < 6; ++k) {
            const int32_t x = cx_ + ScalePt(RotX(xs[k], ys[k], theta));
            const int32_t y = cy_ + ScalePt(RotY(xs[k], ys[k], theta));
            if (k == 0) {
                surface_.MoveTo(x, y);
            } else {
                surface_.LineTo(x, y);
            }
        }
    }

private:
    Surface& surface_;
    int32_t turn_;
    int32_t core_;
    int32_t cx_ = 0;
    int32_t cy_ = 0;
    double scale_ = 0;
};

void drawInformation(Surface& surface, int32_t H, const FlakeSettings& settings) {
    const double p = H / 25.0;
    const int32_t right = Round(0.9 * H);
    surface.SetFontHeight(Round(H / 35.0));
    surface.TextOut(H, Round(16 * p), "Vrin Flake Generator");
    surface.TextOut(H, Round(17 * p), "  Turn around :" + IntToStr(settings.Turn.GetValue()));
    surface.TextOut(H, Round(18 * p), "  Color Depth :" + IntToStr(settings.Color.GetValue()));
    surface.TextOut(H, Round(19 * p), "  Teeth of Comb :" + IntToStr(settings.Comb.GetValue()));
    surface.TextOut(H, Round(20 * p), "  Core :" + IntToStr(settings.Core.GetValue()));
    surface.TextOut(right, Round(22 * p), "Programmed by Dalvoren");
    surface.TextOut(right, Round(23 * p), "With Pormund 5j & Win XP(US)");
}

} // namespace

std::optional<ColorRef> BackgroundColor(int32_t itemIndex) {
    switch (itemIndex) {
    case 0:
        return 0xFFFFFFu; // White
    case 1:
        return 0xFFAA00u; // Sky Blue
    case 2:
        return 0xFF0000u; // Blue
    case 3:
        return 0x000000u; // Black
    default:
        return std::nullopt;
    }
}

void DrawFlake(Surface& surface, int32_t W, int32_t H, int32_t mode,
               const FlakeSettings& settings, ArmProfile& profile) {
    const int32_t n = settings.Comb.GetValue();
    const FlakeFrame frame(surface, W, H, n, settings.Turn.GetValue(), settings.Core.GetValue());
    if (mode != KeepProfileMode) {
        profile.GenerateProfile(n);
    }

    // With no item chosen the background keeps the pen colour the surface already has.
    if (const auto background = BackgroundColor(settings.BgColor.ItemIndex())) {
        surface.SetPenColor(*background);
    }
    surface.SetBrushColor(surface.PenColor());
    surface.SetPenWidth(Round(H / 250.0));
    surface.Rectangle(0, 0, W, H);

    const int32_t c = settings.Color.GetValue();
    for (int32_t i = 1; i <= n; ++i) {
        surface.SetPenColor(ToothColor(c, Random(c)));
        const double x = profile.BranchX[static_cast<std::size_t>(i)];
        const double y = profile.BranchY[static_cast<std::size_t>(i)];
        for (const int32_t angle : kArmAngles) {
            frame.DrawTooth(angle, i + x, y, i, 0.0, i + x, -y);
        }
    }

    if (settings.Information.ItemIndex() == 0) {
        drawInformation(surface, H, settings);
    }
}

} // namespace vrin
