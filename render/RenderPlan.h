// SPDX-License-Identifier: MIT
// What a vrin-render run makes, worked out before anything is drawn: the settings, each flake's
// recipe and number, the format, and each file's name. A series from a seed is the flakes that
// the window's Test Draw makes one after the other after its generator was seeded with it, so
// every flake of a series can be made again alone from its number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "flake/FlakeRecipe.h"
#include "output/FlakeExport.h"
#include "render/RenderOptions.h"

namespace vrin::render {

struct PlannedFlake {
    FlakeRecipe recipe;
    std::string number;   // the written flake number
    std::string fileName; // "-" for standard output
};

struct RenderPlan {
    ExportFormat format = ExportFormat::Png;
    ExportRequest request; // size, transparency; the number is set per flake
    bool toStandardOutput = false;
    std::vector<PlannedFlake> flakes;
};

// The file name for flake `n` (from 1) of `count`: {n} becomes n zero-padded to the width of
// count, {number} the flake number; everything else stays as written.
std::string ExpandPattern(const std::string& pattern, int32_t n, int32_t count,
                          const std::string& number);

// The settings the flakes are drawn with: the settings file's, read with the program's own rules
// and messages, or those of the window's first start (the Comb rule run on the defaults); then
// each setting given by name, through the same operations. Throws UsageError for a Core above
// the bound of the Comb, and the settings file's errors.
void ApplyNamedSettings(const RenderOptions& options, FlakeSettings& settings);

// Throws UsageError where the options do not fit together (a format that cannot be told, more
// than one flake for standard output or under one name, a transparent BMP), and the errors of
// ApplyNamedSettings. `randomSeed` starts the series where no --seed is given.
RenderPlan PlanRender(const RenderOptions& options, uint64_t randomSeed);

} // namespace vrin::render
