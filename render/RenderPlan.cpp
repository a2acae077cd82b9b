// SPDX-License-Identifier: MIT
#include "render/RenderPlan.h"

#include <set>

#include "flake/FlakeNumber.h"
#include "flake/FlakeRenderer.h"
#include "flake/IntText.h"
#include "flake/NullSurface.h"
#include "flake/Random.h"
#include "flake/SettingsFile.h"
#include "ui/SaveFormats.h"

namespace vrin::render {

namespace {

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
    throw UsageError("-o '" + output + "' does not end in .bmp, .png, .svg or .pdf: give --format");
}

} // namespace

std::string ExpandPattern(const std::string& pattern, int32_t n, int32_t count,
                          const std::string& number) {
    const std::string digits = IntToStr(count);
    std::string sequence = IntToStr(n);
    if (sequence.size() < digits.size()) {
        sequence.insert(0, digits.size() - sequence.size(), '0');
    }
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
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

RenderPlan PlanRender(const RenderOptions& options, uint64_t randomSeed) {
    RenderPlan plan;
    const std::string output = options.output.empty()
                                   ? DefaultOutput(options.format.value_or(ExportFormat::Png))
                                   : options.output;
    plan.format = FormatOf(options, output);
    plan.toStandardOutput = output == "-";
    plan.request.format = plan.format;
    plan.request.width = options.width;
    plan.request.height = options.height;
    plan.request.transparent = options.transparent;
    if (options.transparent && !ui::SaveFormatHasTransparency(plan.format)) {
        throw UsageError("--transparent: a BMP file has no transparent background");
    }

    std::vector<FlakeRecipe> recipes = options.numbers;
    if (recipes.empty()) {
        FlakeSettings settings;
        ApplyNamedSettings(options, settings);
        // The flakes that Test Draws make one after the other from the seed.
        PortableRandom generator(options.seed.value_or(randomSeed));
        ScopedRandomSource scoped(generator);
        ArmProfile profile;
        NullSurface none;
        const int32_t count = options.count.value_or(1);
        for (int32_t k = 0; k < count; ++k) {
            recipes.push_back(CaptureRecipe(settings, generator.State()));
            DrawFlake(none, options.width, options.height, 0, settings, profile);
        }
    }
    const auto count = static_cast<int32_t>(recipes.size());
    if (plan.toStandardOutput && count > 1) {
        throw UsageError("-o - writes one image, and " + IntToStr(count) + " flakes are asked for");
    }
    if (plan.toStandardOutput && options.list) {
        throw UsageError("--list cannot be combined with -o -: the image goes to standard output");
    }

    std::set<std::string> names;
    for (int32_t k = 0; k < count; ++k) {
        PlannedFlake flake;
        flake.recipe = recipes[static_cast<size_t>(k)];
        flake.number = FormatFlakeNumber(flake.recipe);
        flake.fileName =
            plan.toStandardOutput ? output : ExpandPattern(output, k + 1, count, flake.number);
        if (!names.insert(flake.fileName).second) {
            throw UsageError("-o '" + output + "' gives two flakes the name '" + flake.fileName +
                             "': put {n} or {number} in it");
        }
        plan.flakes.push_back(flake);
    }
    return plan;
}

} // namespace vrin::render
