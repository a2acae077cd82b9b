// SPDX-License-Identifier: MIT
// What a vrin-render run makes, worked out before anything is drawn: the settings, each flake's
// recipe and number, the format, and each file's name. A series from a seed is the flakes that
// the window's Test Draw makes one after the other after its generator was seeded with it, so
// every flake of a series can be made again alone from its number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "flake/ArmProfile.h"
#include "flake/FlakeRecipe.h"
#include "flake/FlakeSettings.h"
#include "flake/Random.h"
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

// The flakes of a run, each worked out when it is first asked for, one after the other: a series
// of a million flakes starts drawing at once and keeps only the flakes in flight. The flakes and
// their names are those of the whole plan (PlanRender), whatever order they are asked in.
class FlakeSeries {
  public:
    // Throws UsageError where the options do not fit together (a format that cannot be told, more
    // than one flake for standard output or under one name, a transparent BMP), and the errors of
    // ApplyNamedSettings, before any flake is worked out. `randomSeed` starts the series where no
    // --seed is given.
    FlakeSeries(const RenderOptions& options, uint64_t randomSeed);

    ExportFormat Format() const { return format_; }
    // Size and transparency; the number is set per flake.
    const ExportRequest& Request() const { return request_; }
    bool ToStandardOutput() const { return toStandardOutput_; }
    size_t Count() const { return count_; }
    // The -o pattern, "-" for standard output.
    const std::string& Output() const { return output_; }

    // Flake k (from 0), worked out after every flake before it; several threads may ask at once.
    // Throws UsageError where a name given by {number} alone comes twice.
    PlannedFlake At(size_t k);
    // Flake k is not asked for again: what was kept of it is released.
    void Forget(size_t k);
    // The flakes worked out so far.
    size_t WorkedOut() const;

  private:
    void WorkOutNext();

    ExportFormat format_ = ExportFormat::Png;
    ExportRequest request_;
    bool toStandardOutput_ = false;
    std::string output_;
    size_t count_ = 0;
    std::vector<FlakeRecipe> numbers_; // the numbers given; empty for a series from a seed

    mutable std::mutex mutex_;
    FlakeSettings settings_;
    PortableRandom generator_{0};
    ArmProfile profile_;
    size_t workedOut_ = 0;
    std::map<size_t, PlannedFlake> kept_;
    std::set<std::string> names_; // only where {n} does not keep the names apart
};

// The whole plan at once: every flake of FlakeSeries. Throws what FlakeSeries throws.
RenderPlan PlanRender(const RenderOptions& options, uint64_t randomSeed);

// The first name, in the order of the series, of `count` names from `pattern` (ExpandPattern)
// that is taken already, found without working out a flake and, where {n} is in the file's name
// and not in its folder, with one reading of the folder however long the series. Nothing where
// none is taken, or where the names hold {number}: those are checked as each flake comes.
std::optional<std::string> FirstTakenName(const std::string& pattern, size_t count);

} // namespace vrin::render
