#include "flake/FlakeRenderer.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "flake/FlakeMath.h"
#include "flake/IntText.h"
#include "flake/Random.h"

namespace vrin {

namespace {

// Arms in drawing order, in degrees before Turn is added.
constexpr int32_t ArmAngles[] = {0, -60, 60, 120, -120, 180};

// A point in a tooth's local coordinates, in profile units: x along the arm, y across it.
struct LocalPoint {
    double x;
    double y;
};

// One draw's frame, computed once at its start: the centre and the pixels per profile unit, with
// the settings that every tooth uses.
class FlakeFrame {
  public:
    FlakeFrame(Surface& surface, int32_t W, int32_t H, int32_t n, int32_t turn, int32_t core)
        : surface_(surface), turn_(turn), core_(core) {
        const double size = std::min(W, H);
        cx = cy = Round(size) / 2;
        scale_ = 0.95 * size / 2 / n;
    }

    int32_t cx = 0;
    int32_t cy = 0;

    int32_t ScalePt(double v) const { return Round(v * scale_); }

    // One tooth on one arm, as one polyline: first tip, tooth point, the two core points, tooth
    // point, second tip. The arm is turned by its angle plus Turn.
    void DrawTooth(int32_t angle, int32_t centreX, int32_t centreY, LocalPoint tip,
                   LocalPoint point, LocalPoint tip2) const {
        const double theta = static_cast<double>(angle) + turn_;
        const double core = core_;
        const LocalPoint path[6] = {tip, point, {0.0, core}, {0.0, -core}, point, tip2};
        for (int k = 0; k < 6; ++k) {
            const int32_t x = centreX + ScalePt(RotX(path[k].x, path[k].y, theta));
            const int32_t y = centreY + ScalePt(RotY(path[k].x, path[k].y, theta));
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

void DrawFlake(Surface& surface, int32_t W, int32_t H, int32_t mode, const FlakeSettings& settings,
               ArmProfile& profile) {
    DrawFlake(surface, W, H, mode, settings, profile, FlakeOptions{});
}

void DrawFlake(Surface& surface, int32_t W, int32_t H, int32_t mode, const FlakeSettings& settings,
               ArmProfile& profile, const FlakeOptions& options) {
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
    if (options.background) {
        surface.Rectangle(0, 0, W, H);
    }

    // Comb is in 60..200 whenever a draw runs; the profile holds no more than Capacity teeth.
    const int32_t teeth = std::min(n, ArmProfile::Capacity);
    const int32_t c = settings.Color.GetValue();
    for (int32_t i = 1; i <= teeth; ++i) {
        surface.SetPenColor(ToothColor(c, Random(c)));
        const double x = profile.BranchX[static_cast<std::size_t>(i)];
        const double y = profile.BranchY[static_cast<std::size_t>(i)];
        for (const int32_t angle : ArmAngles) {
            frame.DrawTooth(angle, frame.cx, frame.cy, {i + x, y}, {static_cast<double>(i), 0.0},
                            {i + x, -y});
        }
    }

    if (settings.Information.ItemIndex() == 0) {
        drawInformation(surface, H, settings);
    }
}

} // namespace vrin
