// SPDX-License-Identifier: MIT
#include "flake/FlakeSettings.h"

namespace vrin {

FlakeSettings::FlakeSettings()
    : Turn("Turn", -1, 60, 1, 0), Color("Color", 100, 255, 5, 150), Comb("Comb", 60, 200, 10, 100),
      Core("Core", 1, 10, 1, 7),
      BitmapSize("BitMap Size", {"320*240", "640*480", "800*600", "1200*900", "1600*1200"}, 1),
      BgColor("BG Color", {"White", "Sky Blue", "Blue", "Black"}, 1),
      Information("Information", {"On", "Off"}, 0, 2) {
    // Wired after every field holds its default, so that no handler runs during construction.
    Turn.OnChange = [this] { SpinEdit1Change(); };
    Color.OnChange = [this] { SpinEdit1Change(); };
    Core.OnChange = [this] { SpinEdit1Change(); };
    Comb.OnChange = [this] { SpinEdit3Change(); };
}

void FlakeSettings::SpinEdit1Change() {
    // Turn's bounds are -1 and 60, so a step past either end lands here and wraps.
    if (Turn.GetValue() > 59) {
        Turn.SetValue(0);
    }
    if (Turn.GetValue() < 0) {
        Turn.SetValue(59);
    }
}

void FlakeSettings::SpinEdit3Change() {
    Core.SetValue(1);
    const int32_t m = Comb.GetValue() / 27; // C++ division truncates toward zero
    Core.SetMaxValue(m);
    Core.SetValue(m);
}

} // namespace vrin
