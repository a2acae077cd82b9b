// SPDX-License-Identifier: MIT
#include "flake/FlakeRenderer.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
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

// A pixel offset from the flake's centre.
struct Offset {
    int32_t x;
    int32_t y;
};

// One arm of a draw: its angle, its turn (the angle plus Turn) and the offsets of its two core
// points, which every tooth on the arm shares.
struct Arm {
    int32_t angle;
    Rotation rotation;
    Offset core1;
    Offset core2;
};

// One draw's frame, computed once at its start: the centre and the pixels per profile unit, and
// the six arms. A point's rotation and scaling are those of RotX, RotY and ScalePt with the arm's
// angle plus Turn; the cosine and sine of that angle are worked out once per arm instead of for
// every point, which gives the same doubles bit for bit.
class FlakeFrame {
  public:
    FlakeFrame(Surface& surface, int32_t W, int32_t H, int32_t n, int32_t turn, int32_t core)
        : surface_(surface) {
        const double size = std::min(W, H);
        cx = cy = Round(size) / 2;
        scale_ = 0.95 * size / 2 / n;
        const double coreUnits = core;
        for (std::size_t a = 0; a < std::size(ArmAngles); ++a) {
            Arm& arm = arms_[a];
            arm.angle = ArmAngles[a];
            arm.rotation = RotationOf(static_cast<double>(arm.angle) + turn);
            arm.core1 = OffsetOf(arm, {0.0, coreUnits});
            arm.core2 = OffsetOf(arm, {0.0, -coreUnits});
        }
    }

    int32_t cx = 0;
    int32_t cy = 0;

    // The arms in drawing order.
    const Arm* begin() const { return arms_; }
    const Arm* end() const { return arms_ + std::size(arms_); }

    int32_t ScalePt(double v) const { return Round(v * scale_); }

    // One tooth on one arm, as one polyline: first tip, tooth point, the two core points, tooth
    // point, second tip.
    void DrawTooth(const Arm& arm, int32_t centreX, int32_t centreY, LocalPoint tip,
                   LocalPoint point, LocalPoint tip2) const {
        const Offset first = OffsetOf(arm, tip);
        const Offset middle = OffsetOf(arm, point);
        const Offset last = OffsetOf(arm, tip2);
        surface_.MoveTo(centreX + first.x, centreY + first.y);
        surface_.LineTo(centreX + middle.x, centreY + middle.y);
        surface_.LineTo(centreX + arm.core1.x, centreY + arm.core1.y);
        surface_.LineTo(centreX + arm.core2.x, centreY + arm.core2.y);
        surface_.LineTo(centreX + middle.x, centreY + middle.y);
        surface_.LineTo(centreX + last.x, centreY + last.y);
    }

  private:
    Offset OffsetOf(const Arm& arm, LocalPoint p) const {
        return {ScalePt(RotX(p.x, p.y, arm.rotation)), ScalePt(RotY(p.x, p.y, arm.rotation))};
    }

    Surface& surface_;
    double scale_ = 0;
    Arm arms_[std::size(ArmAngles)] = {};
};

void DrawInformation(Surface& surface, int32_t H, const FlakeSettings& settings) {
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
    surface.SetBrushColor(options.background ? surface.PenColor() : ClearBrush);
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
        for (const Arm& arm : frame) {
            frame.DrawTooth(arm, frame.cx, frame.cy, {i + x, y}, {static_cast<double>(i), 0.0},
                            {i + x, -y});
        }
    }

    if (settings.Information.ItemIndex() == 0) {
        DrawInformation(surface, H, settings);
    }
}

} // namespace vrin
