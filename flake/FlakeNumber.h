// SPDX-License-Identifier: MIT
// Flake numbers: a flake's recipe as a short text that a person can read aloud and type back,
// such as "3F7-K2Q-9XA-0MB-TR4-HZ8-N1C".
//
// The characters are the digits and the letters without I, L, O and U, so that no two look
// alike; on input, case does not matter, I and L read as 1 and O as 0, and blanks, dashes and
// underscores are ignored. Twenty-one characters each carry 5 bits: 19 carry the data and the
// last two are check characters, which make any one or two mistyped characters, and so any two
// swapped neighbours, fail the check (a Reed-Solomon code over the 32 symbols, whose words differ
// in at least three places). The 95 data bits hold, from the top: a format version of 3 bits (0 for
// this format), the six settings packed into 28 bits, and the generator's 64-bit state.
#pragma once

#include <cstdint>
#include <string>

#include "flake/FlakeRecipe.h"

namespace vrin {

// Characters of a number, not counting the dashes between its groups.
constexpr int FlakeNumberLength = 21;
// Characters per group in the written form.
constexpr int FlakeNumberGroup = 3;

// The number of a recipe in its written form: seven groups of three characters joined by "-".
// A recipe outside the ranges throws FlakeNumberError (OutOfRange).
std::string FormatFlakeNumber(const FlakeRecipe& recipe);

// Reads a number as a person types it. Throws FlakeNumberError saying what is wrong: nothing
// typed, a character that numbers do not use (named, with its position counted from 1 in the
// text as typed), too few or too many characters, a failed check (a mistyped character), a
// later format, or a setting out of range.
FlakeRecipe ParseFlakeNumber(const std::string& text);

// The 21 characters of a typed number in their written case and spelling (I and L as 1, O as 0,
// letters in capitals, separators left out). Throws as ParseFlakeNumber does for an empty text,
// a character that numbers do not use or a wrong length; checks nothing else.
std::string NormalizeFlakeNumber(const std::string& text);

// The written form for any 95 data bits: `high` holds the top 31 (version and packed settings),
// `state` the low 64. For tests and tools that need numbers no recipe gives.
std::string FormatFlakeNumberBits(uint32_t high, uint64_t state);

// The packed settings of a recipe in the ranges, below 2^28.
uint32_t PackRecipeSettings(const FlakeRecipe& recipe);

} // namespace vrin
