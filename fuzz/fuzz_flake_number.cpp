// SPDX-License-Identifier: MIT
// Reads any bytes as a typed flake number. The reader must never crash and fails only with a
// FlakeNumberError; a number it accepts must be written back as the canonical form of the input
// (capitals, 1 and 0 for I, L and O, no separators, regrouped), read back as the same recipe, and
// hold settings in their ranges. A refused text must be refused the same way every time, and a
// text that normalizes must fail only on what normalizing does not check.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Errors.h"
#include "flake/FlakeNumber.h"

namespace {

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

std::string grouped(const std::string& symbols) {
    std::string text;
    for (size_t k = 0; k < symbols.size(); ++k) {
        if (k > 0 && k % vrin::FlakeNumberGroup == 0) {
            text += '-';
        }
        text += symbols[k];
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Kind = vrin::FlakeNumberError::Kind;
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::string normalized;
    bool normalizes = false;
    std::string normalizeMessage;
    try {
        normalized = vrin::NormalizeFlakeNumber(text);
        normalizes = true;
    } catch (const vrin::FlakeNumberError& error) {
        normalizeMessage = error.what();
        require(error.GetKind() == Kind::Empty || error.GetKind() == Kind::BadCharacter ||
                    error.GetKind() == Kind::WrongLength,
                "normalizing fails only on the text itself");
    }

    vrin::FlakeRecipe recipe;
    try {
        recipe = vrin::ParseFlakeNumber(text);
    } catch (const vrin::FlakeNumberError& error) {
        const std::string message = error.what();
        require(message.rfind("'", 0) == 0, "the message quotes the number");
        if (normalizes) {
            require(error.GetKind() == Kind::Mistyped || error.GetKind() == Kind::LaterVersion ||
                        error.GetKind() == Kind::OutOfRange,
                    "a text that normalizes fails on its content");
            require(vrin::NormalizeFlakeNumber(normalized) == normalized,
                    "the canonical characters normalize to themselves");
        } else {
            require(message == normalizeMessage, "both readers refuse the text alike");
        }
        return 0;
    }
    require(normalizes, "an accepted number normalizes");
    const std::string written = vrin::FormatFlakeNumber(recipe);
    require(written == grouped(normalized), "the number is written as its canonical input");
    require(vrin::ParseFlakeNumber(written) == recipe, "the written number reads back");
    vrin::CheckRecipe(recipe);
    return 0;
}
