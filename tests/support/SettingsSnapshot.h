// SPDX-License-Identifier: MIT
// What the settings show, as one comparable text, and the bytes of a settings file with the
// defaults.
#pragma once

#include <string>

#include "flake/FlakeSettings.h"

namespace vrin::test {

// "Turn,Color,Comb,Core,Core.MaxValue,BitMap Size,BG Color,Information" as the settings show them.
std::string ShownSettings(const FlakeSettings& settings);

// The settings file a first start writes.
inline const std::string DefaultSettingsBytes = "0\r\n150\r\n100\r\n7\r\n1\r\n1\r\n0\r\n";

} // namespace vrin::test
