/*
 * Maps save formats to file extensions and back; both lookups by name end in SaveFormatExtension,
 * so the two directions cannot disagree.
 */
#include "ui/Dialogs.h"

#include <cctype>

namespace vrin::ui {

namespace {

// A format missing here is never found by name, even if it has an extension below.
constexpr SaveFormat AllFormats[] = {SaveFormat::Bmp, SaveFormat::Png, SaveFormat::Svg,
                                     SaveFormat::Pdf};

} // namespace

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

bool SaveFormatHasTransparency(SaveFormat format) {
    return format != SaveFormat::Bmp;
}

std::optional<SaveFormat> SaveFormatByName(const std::string& name) {
    std::string lower = name;
    // tolower is undefined for negative values, which a plain char can hold for bytes above 0x7F.
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const SaveFormat format : AllFormats) {
        if (lower == SaveFormatExtension(format)) {
            return format;
        }
    }
    return std::nullopt;
}

std::optional<SaveFormat> SaveFormatOfName(const std::string& fileName) {
    const size_t dot = fileName.find_last_of('.');
    const size_t slash = fileName.find_last_of('/');
    // A dot before the last slash belongs to a folder: "a.b/c" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return std::nullopt;
    }
    return SaveFormatByName(fileName.substr(dot + 1));
}

} // namespace vrin::ui
