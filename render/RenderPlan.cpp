// SPDX-License-Identifier: MIT
#include "render/RenderPlan.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "base/Errors.h"
#include "base/ShownText.h"
#include "flake/FlakeNumber.h"
#include "flake/FlakeRenderer.h"
#include "flake/IntText.h"
#include "flake/NullSurface.h"
#include "flake/Random.h"
#include "flake/SettingsFile.h"
#include "output/BitmapNames.h"
#include "ui/SaveFormats.h"

namespace vrin::render {

namespace {

// An explicit --format wins over everything, even a file name that ends differently. "-" has no
// ending to read, so it means PNG, and only then does the end of the name decide.
ExportFormat FormatOf(const RenderOptions& options, const std::string& output) {
    if (options.format) {
        return *options.format;
    }
    if (output == "-") {
        return ExportFormat::Png;
    }
    if (const auto format = ui::SaveFormatOfName(output)) {
        return *format;
    }
    throw UsageError("-o '" + ShownText(output) +
                     "' does not end in .bmp, .png, .svg or .pdf: give --format");
}

} // namespace

// Reads the pattern once from left to right and never reads inserted text again, so braces inside
// a number would not be expanded. Flake 7 of 120 turns "f{n}.png" into "f007.png". SequenceOfName
// undoes the {n} part of this, so the padding has to change in both together.
std::string ExpandPattern(const std::string& pattern, int32_t n, int32_t count,
                          const std::string& number) {
    const std::string digits = IntToStr(count);
    std::string sequence = IntToStr(n);
    if (sequence.size() < digits.size()) {
        sequence.insert(0, digits.size() - sequence.size(), '0');
    }
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        // Near the end of the pattern compare() takes the shorter rest, which cannot equal the
        // whole placeholder, so no length check is needed.
        if (pattern.compare(i, 3, "{n}") == 0) {
            out += sequence;
            i += 3;
        } else if (pattern.compare(i, 8, "{number}") == 0) {
            out += number;
            i += 8;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

void ApplyNamedSettings(const RenderOptions& options, FlakeSettings& settings) {
    if (options.settingsFile) {
        LoadSettingsFile(settings, *options.settingsFile);
    } else {
        settings.SpinEdit3Change();
    }
    if (options.turn) {
        settings.Turn.SetValue(*options.turn);
    }
    if (options.color) {
        settings.Color.SetValue(*options.color);
    }
    if (options.comb) {
        settings.Comb.SetValue(*options.comb);
    }
    // Core comes after the settings file and Comb because its bound is read from the settings as
    // they stand by then. By the rule in the message, a Comb of 100 gives 100 div 27 = 3, so
    // --core 4 is refused.
    if (options.core) {
        const int32_t bound = settings.Core.MaxValue();
        if (*options.core > bound) {
            throw UsageError("--core " + IntToStr(*options.core) + " is outside 1.." +
                             IntToStr(bound) + " (Comb " + IntToStr(settings.Comb.GetValue()) +
                             " div 27)");
        }
        settings.Core.SetValue(*options.core);
    }
    if (options.bgColor) {
        settings.BgColor.SetItemIndex(*options.bgColor);
    }
    if (options.information) {
        settings.Information.SetItemIndex(*options.information);
    }
}

FlakeSeries::FlakeSeries(const RenderOptions& options, uint64_t randomSeed)
    : output_(options.output.empty() ? DefaultOutput(options.format.value_or(ExportFormat::Png))
                                     : options.output),
      numbers_(options.numbers) {
    // Needs output_ in its final form, with the default already put in place of an empty pattern.
    format_ = FormatOf(options, output_);
    toStandardOutput_ = output_ == "-";
    request_.format = format_;
    request_.width = options.width;
    request_.height = options.height;
    request_.transparent = options.transparent;
    if (options.transparent && !ui::SaveFormatHasTransparency(format_)) {
        throw UsageError("--transparent: a BMP file has no transparent background");
    }
    // Given numbers bring their own recipes, so the settings and the generator are set up only for
    // a series from a seed.
    if (numbers_.empty()) {
        ApplyNamedSettings(options, settings_);
        generator_.SetState(options.seed.value_or(randomSeed));
        count_ = static_cast<size_t>(options.count.value_or(1));
    } else {
        count_ = numbers_.size();
    }
    if (toStandardOutput_ && count_ > 1) {
        throw UsageError("-o - writes one image, and " + IntToStr(static_cast<int32_t>(count_)) +
                         " flakes are asked for");
    }
    if (toStandardOutput_ && options.list) {
        throw UsageError("--list cannot be combined with -o -: the image goes to standard output");
    }
    const bool sequenced = output_.find("{n}") != std::string::npos;
    const bool numbered = output_.find("{number}") != std::string::npos;
    // A pattern without a placeholder can name only one file. One with {number} passes here, and
    // WorkOutNext looks for repeated names as the flakes come.
    if (!toStandardOutput_ && count_ > 1 && !sequenced && !numbered) {
        throw UsageError("-o '" + ShownText(output_) + "' gives two flakes the name '" +
                         ShownText(output_) + "': put {n} or {number} in it");
    }
}

// Works out flake number workedOut_ and no other. At calls it with mutex_ held, and k has to be
// below count_, as numbers_[k] is not range-checked.
void FlakeSeries::WorkOutNext() {
    const size_t k = workedOut_;
    PlannedFlake flake;
    if (!numbers_.empty()) {
        flake.recipe = numbers_[k];
    } else {
        // The flakes that Test Draws make one after the other from the seed: each draw moves the
        // generator on to the next flake.
        ScopedRandomSource scoped(generator_);
        // The draw made here is that of flake k - 1, done only for its effect on the generator.
        // Flake 0 starts from the seed itself, and each recipe captures the state before its own
        // flake is drawn. Skipping a draw would change every later flake.
        if (k > 0) {
            NullSurface none;
            DrawFlake(none, request_.width, request_.height, 0, settings_, profile_);
        }
        flake.recipe = CaptureRecipe(settings_, generator_.State());
    }
    flake.number = FormatFlakeNumber(flake.recipe);
    const auto count = static_cast<int32_t>(count_);
    flake.fileName = toStandardOutput_
                         ? output_
                         : ExpandPattern(output_, static_cast<int32_t>(k) + 1, count, flake.number);
    // {n} keeps every name apart; names by the number alone are kept to find one given twice.
    if (!toStandardOutput_ && count_ > 1 && output_.find("{n}") == std::string::npos &&
        !names_.insert(flake.fileName).second) {
        // Thrown before kept_ and workedOut_ change, so the refused flake does not count as worked
        // out.
        throw UsageError("-o '" + ShownText(output_) + "' gives two flakes the name '" +
                         ShownText(flake.fileName) + "': put {n} or {number} in it");
    }
    kept_.emplace(k, std::move(flake));
    ++workedOut_;
}

// With two flakes worked out, At(4) makes 2, 3 and 4 in turn; other threads wait on the lock
// meanwhile. The result is a copy, so it stays valid after another thread calls Forget.
PlannedFlake FlakeSeries::At(size_t k) {
    std::lock_guard<std::mutex> lock(mutex_);
    while (workedOut_ <= k) {
        WorkOutNext();
    }
    const auto kept = kept_.find(k);
    // Already worked out but no longer kept means that Forget(k) came first. The generator has
    // moved on, so the flake cannot be made here again.
    if (kept == kept_.end()) {
        throw std::logic_error("flake " + std::to_string(k) + " of the series was forgotten");
    }
    return kept->second;
}

// Leaves workedOut_ and names_ alone: the flake is not worked out anew, and its name still counts
// when repeated names are looked for.
void FlakeSeries::Forget(size_t k) {
    std::lock_guard<std::mutex> lock(mutex_);
    kept_.erase(k);
}

size_t FlakeSeries::WorkedOut() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return workedOut_;
}

RenderPlan PlanRender(const RenderOptions& options, uint64_t randomSeed) {
    FlakeSeries series(options, randomSeed);
    RenderPlan plan;
    plan.format = series.Format();
    plan.request = series.Request();
    plan.toStandardOutput = series.ToStandardOutput();
    for (size_t k = 0; k < series.Count(); ++k) {
        plan.flakes.push_back(series.At(k));
        // The plan holds its own copy by now, so the series need not keep a second one.
        series.Forget(k);
    }
    return plan;
}

namespace {

// Whether `name` is `pattern` with {n} as n of `count` for some n; that n, else 0.
int32_t SequenceOfName(const std::string& name, const std::string& pattern, int32_t count) {
    // No n up to count has more digits than count, so every {n} stands for exactly this many
    // characters. With a count of 120, "f007.png" fits "f{n}.png" and gives 7, while "f7.png" does
    // not fit.
    const size_t width = IntToStr(count).size();
    int32_t found = 0;
    size_t at = 0;
    for (size_t i = 0; i < pattern.size();) {
        if (pattern.compare(i, 3, "{n}") == 0) {
            if (at + width > name.size()) {
                return 0;
            }
            const std::string digits = name.substr(at, width);
            // Checked first because stoi would also accept a sign or leading spaces, and throws
            // where it finds no number.
            if (digits.find_first_not_of("0123456789") != std::string::npos) {
                return 0;
            }
            const int32_t n = std::stoi(digits);
            // Where {n} occurs more than once, each place must hold the same n: "2-3.png" does not
            // fit "{n}-{n}.png".
            if (n < 1 || n > count || (found != 0 && n != found)) {
                return 0;
            }
            found = n;
            at += width;
            i += 3;
        } else {
            if (at >= name.size() || name[at] != pattern[i]) {
                return 0;
            }
            ++at;
            ++i;
        }
    }
    // Characters left over after the pattern mean a different, longer name.
    return at == name.size() ? found : 0;
}

} // namespace

std::optional<std::string> FirstTakenName(const std::string& pattern, size_t count) {
    if (count == 0 || pattern.find("{number}") != std::string::npos) {
        return std::nullopt;
    }
    const auto total = static_cast<int32_t>(count);
    // "out/f{n}.png" splits into "out" and "f{n}.png". A name without a slash is looked for in
    // ".", and a slash at the very start means the root, where substr would give an empty folder.
    const size_t slash = pattern.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : pattern.substr(0, slash);
    const std::string leaf = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    // With {n} in the folder each flake may have a folder of its own, so one listing would not do.
    if (leaf.find("{n}") != std::string::npos && folder.find("{n}") == std::string::npos) {
        std::error_code error;
        std::filesystem::directory_iterator entry(folder, error);
        int32_t first = 0;
        for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
            const int32_t n = SequenceOfName(entry->path().filename().string(), leaf, total);
            // A folder is listed in no set order, so the smallest n is kept rather than the first
            // one met.
            if (n != 0 && (first == 0 || n < first)) {
                first = n;
            }
        }
        if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
            return std::nullopt; // no name in it is taken; the first write says why it fails
        }
        if (!error) {
            if (first == 0) {
                return std::nullopt;
            }
            return ExpandPattern(pattern, first, total, std::string());
        }
        // A folder that cannot be listed (no read access): each name asked for.
    }
    // Also serves patterns without {n}, which FlakeSeries lets through only for a single flake
    // when {number} is missing too.
    for (int32_t n = 1; n <= total; ++n) {
        const std::string name = ExpandPattern(pattern, n, total, std::string());
        if (NameTaken(name)) {
            return name;
        }
    }
    return std::nullopt;
}

} // namespace vrin::render
