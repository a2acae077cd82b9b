// SPDX-License-Identifier: MIT
// The seven settings that shape a flake and its output, with the two rules that tie them together:
// the Turn wrap rule keeps Turn in 0..59, and the Comb rule derives Core's upper bound from Comb.
// The model works without any window; a window shows each setting and forwards input to it.
#pragma once

#include "flake/ChoiceSetting.h"
#include "flake/SpinSetting.h"

namespace vrin {

class FlakeSettings {
  public:
    FlakeSettings();
    FlakeSettings(const FlakeSettings&) = delete;
    FlakeSettings& operator=(const FlakeSettings&) = delete;

    SpinSetting Turn;
    SpinSetting Color;
    SpinSetting Comb;
    SpinSetting Core;
    ChoiceSetting BitmapSize;
    ChoiceSetting BgColor;
    ChoiceSetting Information;

    // Turn wrap rule, the change handler of Turn, Color and Core.
    void SpinEdit1Change();
    // Comb rule, the change handler of Comb; also run at the first start, where no file exists.
    void SpinEdit3Change();
};

} // namespace vrin
