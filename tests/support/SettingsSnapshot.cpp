// SPDX-License-Identifier: MIT
#include "SettingsSnapshot.h"

namespace vrin::test {

// Joins the settings into one line with commas and no added spaces, where the three choices appear
// as item indexes rather than captions.
std::string ShownSettings(const FlakeSettings& s) {
    return s.Turn.Text() + "," + s.Color.Text() + "," + s.Comb.Text() + "," + s.Core.Text() + "," +
           std::to_string(s.Core.MaxValue()) + "," + std::to_string(s.BitmapSize.ItemIndex()) +
           "," + std::to_string(s.BgColor.ItemIndex()) + "," +
           std::to_string(s.Information.ItemIndex());
}

} // namespace vrin::test
