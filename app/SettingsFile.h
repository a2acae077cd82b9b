// The settings file "VrinF.ini": seven decimal lines (Turn, Color, Comb, Core, then the indexes of
// BitMap Size, BG Color and Information), each ended by CR LF. Loading assigns the settings
// through the same operations the user's actions use, so the rules run during the load.
#pragma once

#include <string>
#include <vector>

#include "FlakeSettings.h"

namespace vrin {

// The line buffer that both operations work through; a missing line reads as the empty text.
using LineList = std::vector<std::string>;

inline const char* const SettingsFileName = "VrinF.ini";

// True only for an existing regular file of that name (a folder or a FIFO counts as absent).
bool SettingsFileExists(const std::string& fileName = SettingsFileName);

// Loads the file into the settings; throws on the first failure, the earlier lines kept.
void LoadSettingsFile(FlakeSettings& settings, LineList& lines,
                      const std::string& fileName = SettingsFileName);

// Saves the settings into the file; throws where it cannot, the old file left whole.
void SaveSettingsFile(const FlakeSettings& settings, LineList& lines,
                      const std::string& fileName = SettingsFileName);

} // namespace vrin
