// SPDX-License-Identifier: MIT
// The settings file "VrinF.ini": seven decimal lines (Turn, Color, Comb, Core, then the indexes of
// BitMap Size, BG Color and Information), each ended by CR LF. Loading assigns the settings
// through the same operations the user's actions use, so the rules run during the load. Saving
// goes through the careful file layer, so the file on disk is always the old one or the new one,
// whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "flake/FlakeSettings.h"

namespace vrin {

// The file's lines, as the window's line buffer holds them; a missing line reads as the empty text.
using LineList = std::vector<std::string>;

inline const char* const SettingsFileName = "VrinF.ini";

// The largest settings file the load accepts; a larger one fails before any setting changes.
inline constexpr int64_t SettingsFileLimit = 64 * 1024;

// True only for an existing regular file of that name, also behind a symbolic link. Never opens
// the file.
bool SettingsFileExists(const std::string& fileName = SettingsFileName);

// Loads the file into the settings and returns its lines; throws on the first failure, the
// earlier lines kept. FileOpenError where the file cannot be opened or is not a regular file,
// FileTooLargeError over SettingsFileLimit (nothing changed), ConversionError naming the file,
// the first line that is no integer and its text ("VrinF.ini, line 3: 'abc' is not a valid
// integer value").
LineList LoadSettingsFile(FlakeSettings& settings, const std::string& fileName = SettingsFileName);

// Saves the settings into the file and returns the lines written; throws where it cannot, the old
// file left whole. FileCreateError where the file cannot be created or replaced, StreamWriteError
// where the bytes do not all reach the disk.
LineList SaveSettingsFile(const FlakeSettings& settings,
                          const std::string& fileName = SettingsFileName);

// The load without the file: `text` is the file's content. Checks the size limit (naming
// `fileName`), then assigns lines 1 to 7 in order.
LineList LoadSettingsText(FlakeSettings& settings, const std::string& text,
                          const std::string& fileName = SettingsFileName);

// Lines 1 to 4 go to the numeric settings with SetValue, lines 5 to 7 to the choices with
// SetItemIndex, each assignment running its rules before the next line is read. A line that is
// no integer fails with a ConversionError that names `fileName` and the line.
void ApplySettingsLines(FlakeSettings& settings, const LineList& lines,
                        const std::string& fileName = SettingsFileName);

// The seven lines a save writes. Reads the settings only.
LineList SettingsLines(const FlakeSettings& settings);

// The lines of `text`: CR LF, a lone CR and a lone LF each end a line; a last line without an
// ending counts, an empty rest after the last ending does not.
LineList SplitLines(const std::string& text);

// The lines, each followed by CR LF.
std::string JoinLines(const LineList& lines);

} // namespace vrin
