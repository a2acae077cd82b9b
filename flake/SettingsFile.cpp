// SPDX-License-Identifier: MIT
#include "flake/SettingsFile.h"

#include "base/CarefulFile.h"
#include "base/Errors.h"
#include "flake/IntText.h"

namespace vrin {

// Carries the settings between FlakeSettings and lines of text. A load reads the whole file,
// checks its size, splits it and assigns line by line; a save formats the values, joins them and
// replaces the file. The lines carry no names, so ApplySettingsLines and SettingsLines must keep
// the same order.
bool SettingsFileExists(const std::string& fileName) {
    return RegularFileExists(fileName);
}

LineList SplitLines(const std::string& text) {
    LineList lines;
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(current));
            // A moved-from string has unspecified content, so it is cleared before it collects the
            // next line.
            current.clear();
            // Skips the LF of a CR LF pair, which would otherwise add an empty line after each
            // real one.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        lines.push_back(std::move(current));
    }
    return lines;
}

std::string JoinLines(const LineList& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void ApplySettingsLines(FlakeSettings& settings, const LineList& lines,
                        const std::string& fileName) {
    // Comb must come before Core, because a change of Comb resets Core and its upper bound. With
    // Comb going from 100 to 200 the bound becomes 200 / 27 = 7, so a Core line of 9 ends as 7.
    SpinSetting* const spins[] = {&settings.Turn, &settings.Color, &settings.Comb, &settings.Core};
    ChoiceSetting* const choices[] = {&settings.BitmapSize, &settings.BgColor,
                                      &settings.Information};
    // Static, so that the reference nextLine returns stays valid after the lambda ends.
    static const std::string MissingLine;
    size_t line = 0;
    const auto nextLine = [&]() -> const std::string& {
        const std::string& text = line < lines.size() ? lines[line] : MissingLine;
        ++line;
        return text;
    };
    // The line's value; a failure names the file and the line, counted from 1.
    const auto nextValue = [&] {
        const std::string& text = nextLine();
        try {
            return StrToInt(text);
        } catch (const ConversionError&) {
            throw ConversionError(text, fileName + ", line " + std::to_string(line));
        }
    };
    for (SpinSetting* spin : spins) {
        // Clamping comes first, then the change handler: a Turn line of 99 becomes 60, which wraps
        // to 0.
        spin->SetValue(nextValue());
    }
    for (ChoiceSetting* choice : choices) {
        choice->SetItemIndex(nextValue());
    }
}

LineList LoadSettingsText(FlakeSettings& settings, const std::string& text,
                          const std::string& fileName) {
    if (text.size() > static_cast<size_t>(SettingsFileLimit)) {
        throw FileTooLargeError(fileName, SettingsFileLimit);
    }
    LineList lines = SplitLines(text);
    ApplySettingsLines(settings, lines, fileName);
    // These are the lines as read, so they can differ from the settings after clamping.
    return lines;
}

LineList LoadSettingsFile(FlakeSettings& settings, const std::string& fileName) {
    return LoadSettingsText(settings, ReadWholeFile(fileName, SettingsFileLimit), fileName);
}

LineList SettingsLines(const FlakeSettings& settings) {
    // GetValue parses the current text, so a Turn entry that is no integer is written as its
    // minimum, -1.
    return {IntToStr(settings.Turn.GetValue()),        IntToStr(settings.Color.GetValue()),
            IntToStr(settings.Comb.GetValue()),        IntToStr(settings.Core.GetValue()),
            IntToStr(settings.BitmapSize.ItemIndex()), IntToStr(settings.BgColor.ItemIndex()),
            IntToStr(settings.Information.ItemIndex())};
}

LineList SaveSettingsFile(const FlakeSettings& settings, const std::string& fileName) {
    LineList lines = SettingsLines(settings);
    ReplaceFile(fileName, JoinLines(lines));
    return lines;
}

} // namespace vrin
