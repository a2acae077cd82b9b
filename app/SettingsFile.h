// The settings file "VrinF.ini": seven decimal lines (Turn, Color, Comb, Core, then the indexes of
// BitMap Size, BG Color and Information), each ended by CR LF. Loading assigns the settings
// through the same operations the user's actions use, so the rules run during the load. Saving
// writes a new file beside the old one and renames it over it, so the file on disk is always the
// old one or the new one, whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FlakeSettings.h"

namespace vrin {

// The line buffer that both operations work through; a missing line reads as the empty text.
using LineList = std::vector<std::string>;

inline const char* const SettingsFileName = "VrinF.ini";

// The largest settings file the load accepts; a larger one fails before any setting changes.
inline constexpr int64_t SettingsFileLimit = 64 * 1024;

// True only for an existing regular file of that name, also behind a symbolic link (a folder, a
// FIFO or a socket counts as absent). Never opens the file.
bool SettingsFileExists(const std::string& fileName = SettingsFileName);

// Loads the file into the settings; throws on the first failure, the earlier lines kept.
// FileOpenError where the file cannot be opened or is not a regular file, FileTooLargeError over
// SettingsFileLimit (nothing changed), ConversionError naming the first line that is no integer.
void LoadSettingsFile(FlakeSettings& settings, LineList& lines,
                      const std::string& fileName = SettingsFileName);

// Saves the settings into the file; throws where it cannot, the old file left whole.
// FileCreateError where the file cannot be created or replaced, StreamWriteError where the bytes
// do not all reach the disk.
void SaveSettingsFile(const FlakeSettings& settings, LineList& lines,
                      const std::string& fileName = SettingsFileName);

// The load without the file: `text` is the file's content. Checks the size limit (naming
// `fileName`), fills the line list and assigns lines 1 to 7 in order.
void LoadSettingsText(FlakeSettings& settings, LineList& lines, const std::string& text,
                      const std::string& fileName = SettingsFileName);

// The bytes a save writes: fills the line list with the seven values and returns them, each
// followed by CR LF. Reads the settings only.
std::string SettingsText(const FlakeSettings& settings, LineList& lines);

// Replaces the line list by the lines of `text`. CR LF, a lone CR and a lone LF each end a line;
// a last line without an ending counts, an empty rest after the last ending does not.
void SetLinesText(LineList& lines, const std::string& text);

} // namespace vrin
