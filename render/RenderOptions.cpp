// SPDX-License-Identifier: MIT
#include "render/RenderOptions.h"

#include <cctype>
#include <functional>
#include <limits>

#include "base/ShownText.h"
#include "flake/FlakeNumber.h"
#include "flake/IntText.h"
#include "ui/SaveFormats.h"

namespace vrin::render {

namespace {

// A value written as plain decimal digits, with "-" first where negative; nothing otherwise.
std::optional<int64_t> Decimal(const std::string& text, int64_t lowest, int64_t highest) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    i = negative ? 1 : 0;
    // Empty text and a lone "-" have no digit to read and end here; without this test the loop
    // would be skipped and both would read as 0.
    if (i >= text.size()) {
        return std::nullopt;
    }
    // Digits beyond what 64 bits hold are no value in any range: refused before they overflow.
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        // The cast matters where char is signed: isdigit is undefined for negative arguments,
        // which bytes from 0x80 up would give. A "+" or a blank is no digit either, so "+5" is
        // refused.
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return std::nullopt;
        }
        const int digit = text[i] - '0';
        // This is value * 10 + digit > max, rearranged so that it cannot overflow itself. After
        // 922337203685477580 a 7 is still accepted, giving the largest int64_t, and an 8 is
        // refused.
        if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    // The magnitude is at most the largest int64_t, so the negation cannot overflow.
    value = negative ? -value : value;
    if (value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

// Reads the text against all 32-bit values first and against the option's own range second, which
// gives two different messages: for --count, 1x is no whole number, while 0 is outside a range
// that starts at 1.
int32_t RangedValue(const std::string& option, const std::string& value, int32_t lowest,
                    int32_t highest) {
    const auto number =
        Decimal(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    if (!number) {
        throw UsageError(option + " '" + ShownText(value, ShownValueLimit) +
                         "' is not a whole number");
    }
    // The value goes into this message as typed: Decimal has accepted it, so it holds only digits
    // after an optional minus.
    if (*number < lowest || *number > highest) {
        throw UsageError(option + " " + value + " is outside " + IntToStr(lowest) + ".." +
                         IntToStr(highest));
    }
    return static_cast<int32_t>(*number);
}

// Seeds use the whole unsigned 64-bit range, twice what Decimal can return, so they have a digit
// loop of their own. No sign is accepted.
uint64_t SeedValue(const std::string& value) {
    // The largest seed has 20 digits. Leading zeros count towards the length, so 21 characters are
    // refused whatever their value.
    if (value.empty() || value.size() > 20) {
        throw UsageError("--seed '" + ShownText(value, ShownValueLimit) +
                         "' is not a number from 0 to 18446744073709551615");
    }
    uint64_t seed = 0;
    for (const char c : value) {
        // For a character below '0' this wraps to a huge number, which does no harm: the isdigit
        // test comes first in the condition and throws before the digit is used.
        const auto digit = static_cast<uint64_t>(c - '0');
        // The second half is the overflow test of Decimal in unsigned form: after
        // 1844674407370955161 a 5 is accepted and a 6 refused.
        if (!std::isdigit(static_cast<unsigned char>(c)) ||
            seed > (std::numeric_limits<uint64_t>::max() - digit) / 10) {
            throw UsageError("--seed '" + ShownText(value, ShownValueLimit) +
                             "' is not a number from 0 to 18446744073709551615");
        }
        seed = seed * 10 + digit;
    }
    return seed;
}

// Returns the position of the value in the list, and that position is what the options store, so
// reordering a caller's list changes the meaning of the result. The match is exact, case included.
int32_t Choice(const std::string& option, const std::string& value,
               const std::vector<std::string>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (value == items[i]) {
            return static_cast<int32_t>(i);
        }
    }
    std::string all;
    for (size_t i = 0; i < items.size(); ++i) {
        // Joins the names as a sentence would: commas between them and " or " before the last, as
        // in "white, sky-blue, blue or black".
        all += (i == 0 ? "" : i + 1 == items.size() ? " or " : ", ") + items[i];
    }
    throw UsageError(option + " '" + ShownText(value, ShownValueLimit) + "' is not one of " + all);
}

void SizeValue(const std::string& value, RenderOptions& options) {
    // Only the first "x" splits the value. In 640x480x2 the height part is "480x2", which Decimal
    // refuses.
    const size_t x = value.find('x');
    const std::string message = "--size '" + ShownText(value, ShownValueLimit) +
                                "' is not WIDTHxHEIGHT with each side " +
                                IntToStr(ui::MinSaveSide) + " to " + IntToStr(ui::MaxSaveSide);
    if (x == std::string::npos) {
        throw UsageError(message);
    }
    const auto width = Decimal(value.substr(0, x), ui::MinSaveSide, ui::MaxSaveSide);
    // With "640x" the substring starts right at the end of the text, which is allowed and gives an
    // empty string, so the height has no value.
    const auto height = Decimal(value.substr(x + 1), ui::MinSaveSide, ui::MaxSaveSide);
    // Decimal accepts a minus and reads "-0" as 0, so the sign is refused separately, whatever the
    // range admits. value[0] exists because an "x" was found.
    if (!width || !height || value[0] == '-' || value[x + 1] == '-') {
        throw UsageError(message);
    }
    options.width = static_cast<int32_t>(*width);
    options.height = static_cast<int32_t>(*height);
}

// One row of the option table. `apply` stores the value in the options or throws UsageError;
// `shown` is the option in the form the user wrote it, long or short, for use in messages. Options
// without a value get an empty one.
struct KnownOption {
    const char* longName; // without "--"
    char shortName;       // 0 for none
    bool takesValue;
    std::function<void(RenderOptions&, const std::string& shown, const std::string& value)> apply;
};

// The table is built on the first call and never changes afterwards, so the pointers that FindLong
// and FindShort return into it stay valid. The handlers run in the order of the arguments: a
// repeated option overwrites its earlier value, except --number, which adds to a list.
const std::vector<KnownOption>& KnownOptions() {
    static const std::vector<KnownOption> All = {
        {"help", 'h', false, [](RenderOptions& o, auto&, auto&) { o.help = true; }},
        {"version", 'V', false, [](RenderOptions& o, auto&, auto&) { o.version = true; }},
        {"turn", 0, true,
         [](RenderOptions& o, auto& s, auto& v) {
             o.turn = RangedValue(s, v, TurnRange.Min, TurnRange.Max);
         }},
        {"color", 0, true,
         [](RenderOptions& o, auto& s, auto& v) {
             o.color = RangedValue(s, v, ColorRange.Min, ColorRange.Max);
         }},
        {"comb", 0, true,
         [](RenderOptions& o, auto& s, auto& v) {
             o.comb = RangedValue(s, v, CombRange.Min, CombRange.Max);
         }},
        {"core", 0, true,
         [](RenderOptions& o, auto& s, auto& v) {
             // Only the fixed range is checked here. The help text ties the upper limit to the
             // teeth per arm, and --comb may still follow in the arguments.
             o.core = RangedValue(s, v, CoreRange.Min, CoreRange.Max);
         }},
        {"bg", 0, true,
         [](RenderOptions& o, auto& s, auto& v) {
             o.bgColor = Choice(s, v, {"white", "sky-blue", "blue", "black"});
         }},
        {"info", 0, true,
         [](RenderOptions& o, auto& s, auto& v) {
             // The stored value is the position in the list, so "on" is 0 and "off" is 1, the
             // reverse of a truth value.
             o.information = Choice(s, v, {"on", "off"});
         }},
        {"settings", 0, true,
         [](RenderOptions& o, auto& s, auto& v) {
             if (v.empty()) {
                 // An empty value gets this far through "--settings=" or an empty argument after
                 // the option.
                 throw UsageError(s + " needs a file name");
             }
             o.settingsFile = v;
         }},
        {"number", 'n', true,
         [](RenderOptions& o, auto& s, auto& v) {
             // Turned into a UsageError with the option's name in front, so that a bad flake
             // number is reported like other mistakes in the command line.
             try {
                 o.numbers.push_back(ParseFlakeNumber(v));
             } catch (const FlakeNumberError& error) {
                 throw UsageError(s + " " + error.what());
             }
         }},
        {"count", 'c', true,
         [](RenderOptions& o, auto& s, auto& v) { o.count = RangedValue(s, v, 1, MaxCount); }},
        {"seed", 0, true, [](RenderOptions& o, auto&, auto& v) { o.seed = SeedValue(v); }},
        {"size", 's', true, [](RenderOptions& o, auto&, auto& v) { SizeValue(v, o); }},
        {"format", 'f', true,
         [](RenderOptions& o, auto& s, auto& v) {
             // Stored before it is tested; on a failure the exception discards the whole options
             // object, so the empty format is not seen by the caller.
             o.format = ui::SaveFormatByName(v);
             if (!o.format) {
                 throw UsageError(s + " '" + ShownText(v, ShownValueLimit) +
                                  "' is not one of bmp, png, svg or pdf");
             }
         }},
        {"transparent", 't', false, [](RenderOptions& o, auto&, auto&) { o.transparent = true; }},
        {"output", 'o', true,
         [](RenderOptions& o, auto& s, auto& v) {
             if (v.empty()) {
                 throw UsageError(s + " needs a file name pattern or -");
             }
             o.output = v;
         }},
        {"list", 'l', false, [](RenderOptions& o, auto&, auto&) { o.list = true; }},
        {"force", 0, false, [](RenderOptions& o, auto&, auto&) { o.force = true; }},
        {"jobs", 'j', true,
         [](RenderOptions& o, auto& s, auto& v) { o.jobs = RangedValue(s, v, 1, MaxJobs); }},
    };
    return All;
}

// Names must match in full: a shortened form such as --col is unknown. Returns null where there is
// no such option.
const KnownOption* FindLong(const std::string& name) {
    for (const KnownOption& known : KnownOptions()) {
        if (name == known.longName) {
            return &known;
        }
    }
    return nullptr;
}

const KnownOption* FindShort(char name) {
    for (const KnownOption& known : KnownOptions()) {
        // Options without a short name hold 0 here. Skipping them keeps a zero character in an
        // argument from matching the first of them.
        if (known.shortName != 0 && name == known.shortName) {
            return &known;
        }
    }
    return nullptr;
}

// What the arguments say together, checked once all are read.
void CheckTogether(const RenderOptions& o) {
    // Without --number there is nothing to check: --count, --seed and the settings combine freely.
    if (!o.numbers.empty()) {
        if (o.count || o.seed) {
            // Where both were given, the message names --count only; below, --settings is likewise
            // named before a setting by name.
            throw UsageError(std::string(o.count ? "--count" : "--seed") +
                             " cannot be combined with --number");
        }
        if (o.AnySettingByName() || o.settingsFile) {
            throw UsageError(std::string(o.settingsFile ? "--settings" : "a setting by name") +
                             " cannot be combined with --number: the number holds the settings");
        }
    }
}

} // namespace

// The {n} stays in the result as a placeholder of the output pattern. The dot is written here, so
// the extension is expected without one.
std::string DefaultOutput(ExportFormat format) {
    return std::string("vrin-{n}.") + ui::SaveFormatExtension(format);
}

// Reads the arguments once from left to right and applies each option as it is met. The index also
// moves on when an option takes the next argument as its value. A mistake throws, so the caller
// gets either complete options or none.
RenderOptions ParseRenderOptions(const std::vector<std::string>& arguments) {
    RenderOptions options;
    bool onlyOperands = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // There are no operands, so whatever follows "--" is refused too. The size test catches an
        // empty argument and a lone "-", and makes argument[1] valid below; the "-" of "--output
        // -" does not come here, having been taken as a value.
        if (onlyOperands || argument.size() < 2 || argument[0] != '-') {
            throw UsageError("unexpected argument '" + ShownText(argument, ShownValueLimit) + "'");
        }
        // Must come before the test for long options, which would look "--" up as an option with
        // an empty name.
        if (argument == "--") {
            onlyOperands = true;
            continue;
        }
        if (argument[1] == '-') {
            const size_t equals = argument.find('=');
            // For --size=640x480 the "=" is at index 6, so the name is the 4 characters from index
            // 2. Only the first "=" separates, so a value may contain more of them.
            const std::string name =
                argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            const KnownOption* known = FindLong(name);
            const std::string shown = "--" + ShownText(name, ShownValueLimit);
            if (known == nullptr) {
                throw UsageError("unknown option '" + shown + "'");
            }
            std::string value;
            if (equals != std::string::npos) {
                // The presence of "=" decides, not what follows it: "--force=" is refused as well.
                if (!known->takesValue) {
                    throw UsageError("option '" + shown + "' takes no value");
                }
                value = argument.substr(equals + 1);
            } else if (known->takesValue) {
                if (i + 1 >= arguments.size()) {
                    throw UsageError("option '" + shown + "' needs a value");
                }
                // Taken as it stands, even with a leading "-". That is how "--output -" works, and
                // why "--turn -5" is judged as a number rather than as an option.
                value = arguments[++i];
            }
            known->apply(options, shown, value);
            continue;
        }
        // One or more short options; the first that takes a value takes the rest of the
        // argument, or the next one.
        for (size_t k = 1; k < argument.size(); ++k) {
            const KnownOption* known = FindShort(argument[k]);
            const std::string shown = "-" + ShownText(std::string(1, argument[k]));
            if (known == nullptr) {
                throw UsageError("unknown option '" + shown + "'");
            }
            // Options without a value can be run together: "-tn5" sets -t, goes on to n and gives
            // it "5".
            if (!known->takesValue) {
                known->apply(options, shown, std::string());
                continue;
            }
            std::string value;
            if (k + 1 < argument.size()) {
                // Short options know no "=": "-c=5" hands "=5" to the handler, which refuses it as
                // no whole number.
                value = argument.substr(k + 1);
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                throw UsageError("option '" + shown + "' needs a value");
            }
            known->apply(options, shown, value);
            // The rest of the argument, if any, was the value. Without this break "-c12" would go
            // on to look up "1" as an option.
            break;
        }
    }
    // Done after the loop so that the order of the arguments does not matter: --count is refused
    // with --number whether it comes before or after it.
    CheckTogether(options);
    return options;
}

std::string VersionText() {
    return "vrin-render (" + SoftwareText() + ")\n";
}

std::string HelpText() {
    // Ranges, names and defaults are written out by hand here, not taken from KnownOptions or
    // DefaultOutput, so a change to either must be repeated in this text.
    return "Usage: vrin-render [OPTION]...\n"
           "Draw six-armed ice-crystal flakes and write them as BMP, PNG, SVG or PDF files.\n"
           "\n"
           "Settings (default: those of the window's first start):\n"
           "      --turn=DEGREES     turn of the arms, 0..59\n"
           "      --color=DEPTH      colour depth of the teeth, 100..255\n"
           "      --comb=TEETH       teeth per arm, 60..200\n"
           "      --core=WIDTH       core width, 1..TEETH div 27\n"
           "      --bg=COLOUR        background: white, sky-blue, blue or black\n"
           "      --info=on|off      the block of text beside the flake\n"
           "      --settings=FILE    the settings of a VrinF.ini file\n"
           "\n"
           "Flakes (default: one flake at random):\n"
           "  -n, --number=NUMBER    the flake of a flake number; may be repeated\n"
           "  -c, --count=K          a series of K flakes\n"
           "      --seed=S           start the series from S, so that it can be made again\n"
           "\n"
           "Files:\n"
           "  -s, --size=WxH         pixels of each image (default 640x480)\n"
           "  -f, --format=FORMAT    bmp, png, svg or pdf (default: from the file name)\n"
           "  -t, --transparent      no background (PNG, SVG and PDF)\n"
           "  -o, --output=PATTERN   file names: {n} the flake's place in the series, padded\n"
           "                         to the width of the count; {number} its flake number;\n"
           "                         - writes one image to standard output\n"
           "                         (default vrin-{n}.png)\n"
           "      --force            replace files that exist\n"
           "  -j, --jobs=N           draw N flakes at a time (default: one per core it\n"
           "                         may use)\n"
           "  -l, --list             print each file name and its flake number, tab-separated\n"
           "  -h, --help             show this help and exit\n"
           "  -V, --version          show the version and exit\n"
           "\n"
           "Exit status: 0 when every file was written, 1 when one could not be, 2 for a\n"
           "mistake in the command line, 128 + the signal's number when a signal stopped it.\n";
}

} // namespace vrin::render
