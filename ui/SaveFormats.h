// SPDX-License-Identifier: MIT
// The formats Save As writes and what every Save As dialog shows of them: the file types in the
// order the file dialog offers them, the one it starts with, the sides an image may have and the
// texts that refuse a name or a side. The backends' dialogs and vrin-render take them from here;
// the files themselves are written by output/FlakeExport.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vrin::ui {

enum class SaveFormat { Bmp, Png, Svg, Pdf };

// The sides a saved image can have, in pixels; before the upper bound, memory is the limit.
constexpr int32_t MinSaveSide = 16;
constexpr int32_t MaxSaveSide = 1 << 20;

// One file type of the Save As file dialog: its format and the text the dialog shows for it.
struct SaveFileType {
    SaveFormat format;
    const char* description; // "PNG image (*.png)"
};
// In the order the file dialog offers them; the first is the one it starts with, and a name
// typed without an extension takes the one of the type chosen.
constexpr SaveFileType SaveFileTypes[] = {{SaveFormat::Png, "PNG image (*.png)"},
                                          {SaveFormat::Svg, "SVG drawing (*.svg)"},
                                          {SaveFormat::Pdf, "PDF document (*.pdf)"},
                                          {SaveFormat::Bmp, "Windows bitmap (*.bmp)"}};
constexpr size_t SaveFileTypeCount = sizeof(SaveFileTypes) / sizeof(SaveFileTypes[0]);

// "bmp", "png", "svg" or "pdf".
const char* SaveFormatExtension(SaveFormat format);
// The file dialog's pattern of a format's names: "*.png".
std::string SaveFormatPattern(SaveFormat format);
// PNG, SVG and PDF can leave the background transparent; BMP cannot.
bool SaveFormatHasTransparency(SaveFormat format);

// The format of a file name's extension (".bmp", ".png", ".svg", ".pdf", in any case); nothing
// for another extension or none.
std::optional<SaveFormat> SaveFormatOfName(const std::string& fileName);
// The format of a name as a user types it ("png", "PNG"); nothing for another.
std::optional<SaveFormat> SaveFormatByName(const std::string& name);
// The format of the name chosen in the file dialog (`fileName` without its folder); throws
// VrinError "Vrin saves PNG, SVG, PDF and BMP files, and "flake.gif" ends in none of .png, .svg,
// .pdf and .bmp" for a name whose extension is none of them.
SaveFormat ChosenSaveFormat(const std::string& fileName);

// The side typed in the Save As dialog: a whole number of decimal digits (blanks around it are
// ignored) in MinSaveSide..MaxSaveSide; nothing for any other text, which is never cut short or
// brought into the range.
std::optional<int32_t> ParseSaveSide(const std::string& text);
// Why a side is refused: "The width 13 is outside 16 to 1048576 pixels." (`side` "width" or
// "height"; "The height must be a whole number of 16 to 1048576 pixels." where `text` is no
// number).
std::string SaveSideRefusal(const char* side, const std::string& text);
// The limits as the dialog shows them: "Each side 16 to 1048576 pixels".
std::string SaveSizeLimits();
// A number of bytes as the program shows it, with one decimal in the largest unit of 1024 that
// fits and without the locale's decimal sign: "1.2 MB", "4.0 GB", "512 bytes".
std::string ByteSizeText(double bytes);
// The memory an image of the sides typed takes while it is made, 4 bytes a pixel:
// "The image takes 1.2 MB of memory"; empty where a side is refused.
std::string SaveSizeMemory(const std::string& widthText, const std::string& heightText);

} // namespace vrin::ui
