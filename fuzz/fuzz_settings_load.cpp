// SPDX-License-Identifier: MIT
// Loads arbitrary bytes as the settings file into fresh settings, as at start-up. Whether the
// load completes or stops, every setting must end in its range with its text in plain decimal
// form; a stop must be a clean VrinError at the first line that is no integer; and a completed
// load must save as seven decimal lines that load back without changing anything.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Errors.h"
#include "flake/IntText.h"
#include "flake/SettingsFile.h"

namespace {

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

bool within(int32_t v, int32_t low, int32_t high) {
    return v >= low && v <= high;
}

std::string texts(const vrin::FlakeSettings& s) {
    return s.Turn.Text() + "," + s.Color.Text() + "," + s.Comb.Text() + "," + s.Core.Text() + "," +
           std::to_string(s.Core.MaxValue()) + "," + std::to_string(s.BitmapSize.ItemIndex()) +
           "," + std::to_string(s.BgColor.ItemIndex()) + "," +
           std::to_string(s.Information.ItemIndex());
}

void checkSettings(const vrin::FlakeSettings& s) {
    for (const vrin::SpinSetting* spin : {&s.Turn, &s.Color, &s.Comb, &s.Core}) {
        require(vrin::IntToStr(spin->GetValue()) == spin->Text(), "a number's text is decimal");
    }
    require(within(s.Turn.GetValue(), 0, 59), "Turn in 0..59");
    require(within(s.Color.GetValue(), 100, 255), "Color in 100..255");
    require(within(s.Comb.GetValue(), 60, 200), "Comb in 60..200");
    // The Comb rule runs only when Comb's text changed; at start-up Comb shows 100.
    const int32_t coreMax = s.Comb.Text() == "100" ? 10 : s.Comb.GetValue() / 27;
    require(s.Core.MaxValue() == coreMax, "Core's maximum follows the Comb rule");
    require(within(s.Core.GetValue(), 1, s.Core.MaxValue()), "Core in 1..Core.MaxValue");
    for (const vrin::ChoiceSetting* choice : {&s.BitmapSize, &s.BgColor, &s.Information}) {
        require(within(choice->ItemIndex(), -1, choice->Count() - 1), "choice in -1..count-1");
    }
}

// The text of the first of lines 1 to 7 that is no integer (a missing line is the empty text).
const std::string* firstBadLine(const vrin::LineList& lines) {
    static const std::string missing;
    for (size_t i = 0; i < 7; ++i) {
        const std::string& line = i < lines.size() ? lines[i] : missing;
        if (!vrin::TryStrToInt(line)) {
            return &line;
        }
    }
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    vrin::FlakeSettings settings;
    const vrin::LineList lines = vrin::SplitLines(text);
    bool completed = false;
    // Any exception other than these escapes, and libFuzzer reports it.
    try {
        vrin::LoadSettingsText(settings, text);
        completed = true;
    } catch (const vrin::ConversionError& error) {
        const std::string* bad = firstBadLine(lines);
        require(bad != nullptr && *bad == error.Text(), "the load stops at the first bad line");
    } catch (const vrin::FileTooLargeError&) {
        require(size > static_cast<size_t>(vrin::SettingsFileLimit),
                "only a large file is refused");
        require(texts(settings) == texts(vrin::FlakeSettings()), "a refused file changes nothing");
    }
    checkSettings(settings);
    if (!completed) {
        return 0;
    }
    require(firstBadLine(lines) == nullptr, "a completed load had seven integer lines");

    const vrin::LineList savedLines = vrin::SettingsLines(settings);
    const std::string saved = vrin::JoinLines(savedLines);
    std::string expected;
    for (const std::string& line : savedLines) {
        require(vrin::IntToStr(vrin::StrToInt(line)) == line, "a saved line is plain decimal");
        expected += line + "\r\n";
    }
    require(savedLines.size() == 7 && saved == expected, "seven lines, each ended by CR LF");

    const std::string before = texts(settings);
    vrin::LoadSettingsText(settings, saved);
    require(texts(settings) == before, "loading what was saved changes nothing");
    return 0;
}
