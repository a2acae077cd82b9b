// SPDX-License-Identifier: MIT
#include "ui/SaveFormats.h"

#include <cctype>

#include "base/Errors.h"
#include "base/ShownText.h"
#include "flake/IntText.h"

namespace vrin::ui {

namespace {

// Checks the sides and file names given for saving an image and builds the texts shown about them.
// ParseSaveSide and SaveSideRefusal both go through Trimmed and Digits, so a refusal judges the
// same text as the parser did. A file name passes from ChosenSaveFormat through SaveFormatOfName
// to SaveFormatByName, which compares it with the extensions of the formats in SaveFileTypes. No
// state is kept between calls.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The digits of a whole number, up to one digit more than the largest side has, so that a side
// above it is told as it was typed.
bool Digits(const std::string& text) {
    return !text.empty() && text.size() <= 18 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

std::optional<int32_t> ParseSaveSide(const std::string& text) {
    const std::string digits = Trimmed(text);
    if (!Digits(digits)) {
        return std::nullopt;
    }
    // Digits lets through at most 18 characters, all of them decimal digits, so the value fits a
    // long long and stoll cannot throw.
    const long long value = std::stoll(digits);
    if (value < MinSaveSide || value > MaxSaveSide) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

// Meant for a text ParseSaveSide has refused: the range is not tested again here, so digits inside
// the limits would also be called outside them.
std::string SaveSideRefusal(const char* side, const std::string& text) {
    const std::string limits = IntToStr(MinSaveSide) + " to " + IntToStr(MaxSaveSide) + " pixels.";
    const std::string typed = Trimmed(text);
    if (!Digits(typed)) {
        return std::string("The ") + side + " must be a whole number of " + limits;
    }
    return std::string("The ") + side + " " + typed + " is outside " + limits;
}

std::string SaveSizeLimits() {
    return "Each side " + IntToStr(MinSaveSide) + " to " + IntToStr(MaxSaveSide) + " pixels";
}

std::string ByteSizeText(double bytes) {
    const char* const units[] = {"bytes", "KB", "MB", "GB", "TB", "PB"};
    double shown = bytes;
    size_t unit = 0;
    // Stops at the last unit, so a huge number stays in PB instead of running past the array.
    while (shown >= 1024.0 && unit + 1 < sizeof(units) / sizeof(units[0])) {
        shown /= 1024.0;
        ++unit;
    }
    // Rounds to whole tenths and prints them as integers, which keeps the locale out. 640 x 480
    // pixels of 4 bytes are 1228800 bytes, or 1.171875 MB; that gives 12 tenths and "1.2 MB".
    const long long tenths = static_cast<long long>(shown * 10.0 + 0.5);
    std::string number = std::to_string(tenths / 10);
    if (unit > 0) {
        number += "." + std::to_string(tenths % 10);
    }
    return number + " " + units[unit];
}

std::string SaveSizeMemory(const std::string& widthText, const std::string& heightText) {
    const std::optional<int32_t> width = ParseSaveSide(widthText);
    const std::optional<int32_t> height = ParseSaveSide(heightText);
    if (!width || !height) {
        return std::string();
    }
    // Computed in double because two sides of 1048576 need 2^42 bytes, far beyond 32 bits; a
    // double still holds that exactly.
    const double bytes = 4.0 * static_cast<double>(*width) * static_cast<double>(*height);
    return "The image takes " + ByteSizeText(bytes) + " of memory";
}

// These must stay in lower case: SaveFormatByName lowers the typed name before comparing it with
// them.
const char* SaveFormatExtension(SaveFormat format) {
    switch (format) {
    case SaveFormat::Bmp:
        return "bmp";
    case SaveFormat::Png:
        return "png";
    case SaveFormat::Svg:
        return "svg";
    case SaveFormat::Pdf:
        return "pdf";
    }
    return "";
}

std::string SaveFormatPattern(SaveFormat format) {
    return std::string("*.") + SaveFormatExtension(format);
}

bool SaveFormatHasTransparency(SaveFormat format) {
    return format != SaveFormat::Bmp;
}

std::optional<SaveFormat> SaveFormatByName(const std::string& name) {
    std::string lower = name;
    for (char& c : lower) {
        // tolower is undefined for negative values other than EOF, which a plain char above 127
        // can be; hence the cast.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const SaveFileType& type : SaveFileTypes) {
        if (lower == SaveFormatExtension(type.format)) {
            return type.format;
        }
    }
    return std::nullopt;
}

std::optional<SaveFormat> SaveFormatOfName(const std::string& fileName) {
    const size_t dot = fileName.find_last_of('.');
    const size_t slash = fileName.find_last_of('/');
    // A dot before the last slash belongs to a folder: "a.b/flake" has its dot at 1 and its slash
    // at 3, so it has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return std::nullopt;
    }
    return SaveFormatByName(fileName.substr(dot + 1));
}

SaveFormat ChosenSaveFormat(const std::string& fileName) {
    if (const std::optional<SaveFormat> format = SaveFormatOfName(fileName)) {
        return *format;
    }
    // The formats as the file dialog offers them: "PNG, SVG, PDF and BMP", ".png, .svg ...".
    std::string names;
    std::string extensions;
    for (size_t k = 0; k < SaveFileTypeCount; ++k) {
        const char* const separator = k == 0 ? "" : k + 1 == SaveFileTypeCount ? " and " : ", ";
        std::string extension = SaveFormatExtension(SaveFileTypes[k].format);
        // Must come before the loop below, which turns the same string into capitals for `names`.
        extensions += separator + ("." + extension);
        for (char& c : extension) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        names += separator + extension;
    }
    throw VrinError("Vrin saves " + names + " files, and \"" + ShownText(fileName) +
                    "\" ends in none of " + extensions);
}

} // namespace vrin::ui
