// SPDX-License-Identifier: MIT
// The command line of vrin-render, read the GNU way: long options with their value after "=" or
// as the next argument, short options alone, bundled ("-tl") or with their value attached
// ("-oflake.png"), and "--" before arguments that are not options (vrin-render takes none).
// Every mistake is a UsageError whose one-line message names the option or the value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "flake/FlakeRecipe.h"
#include "output/FlakeExport.h"

namespace vrin::render {

// A command line that vrin-render cannot take: exit code 2.
class UsageError : public VrinError {
  public:
    explicit UsageError(const std::string& message) : VrinError(message) {}
};

struct RenderOptions {
    bool help = false;
    bool version = false;

    // The settings by name, each checked against its range where it is read (Core against the
    // bound that the Comb rule sets, where the flakes are planned).
    std::optional<int32_t> turn;
    std::optional<int32_t> color;
    std::optional<int32_t> comb;
    std::optional<int32_t> core;
    std::optional<int32_t> bgColor;     // item index: 0 white, 1 sky blue, 2 blue, 3 black
    std::optional<int32_t> information; // item index: 0 on, 1 off
    std::optional<std::string> settingsFile;

    // Flakes by number, in the order given, or a series.
    std::vector<FlakeRecipe> numbers;
    std::optional<int32_t> count;
    std::optional<uint64_t> seed;

    int32_t width = 640;
    int32_t height = 480;
    std::optional<ExportFormat> format;
    bool transparent = false;
    // The file name pattern; "-" for standard output. Empty: the default.
    std::string output;
    bool list = false;
    bool force = false;
    // Flakes drawn at a time; none given: one per core the program may use.
    std::optional<int32_t> jobs;

    // Whether a setting was given by name.
    bool AnySettingByName() const {
        return turn || color || comb || core || bgColor || information;
    }
};

// The pattern used where no -o is given.
std::string DefaultOutput(ExportFormat format);

// The largest series vrin-render makes in one run.
constexpr int32_t MaxCount = 1000000;
// The most flakes drawn at a time (--jobs).
constexpr int32_t MaxJobs = 1024;

// Reads the arguments after the program's name. Throws UsageError.
RenderOptions ParseRenderOptions(const std::vector<std::string>& arguments);

// The text of --help.
std::string HelpText();
// The text of --version.
std::string VersionText();

} // namespace vrin::render
