// SPDX-License-Identifier: MIT
// The text routines of Save Bitmap and the search for the next free bitmap file name
// ("Vrin001.Bmp", "Vrin002.Bmp", ... in the current working folder).
#pragma once

#include <cstdint>
#include <string>

namespace vrin {

// The part of `text` that starts at the 1-based position `start` and is `length` characters
// long: a start below 1 counts as 1; a start beyond the end, a negative length or an empty text
// gives the empty text; a length that reaches past the end stops at the end.
std::string CopyText(const std::string& text, int64_t start, int64_t length);

// With selector "-" the text before the first `separator`, with "+" the text after it; any other
// selector gives the empty text. Where the separator does not occur, "-" gives the empty text and
// "+" the text from the separator's length on ("abcd", "xy", "+" gives "bcd").
std::string SplitPart(const std::string& text, const std::string& separator,
                      const std::string& selector);

// The decimal text of `number` with zeros put in front up to `width` characters, six at most;
// the zeros go before a minus sign (ZeroPad(-5, 3) is "0-5").
std::string ZeroPad(int32_t number, int32_t width);

// "Vrin" + ZeroPad(number, 3) + ".Bmp".
std::string BitmapName(int32_t number);

// True where anything (a file, a folder, a link, even a dangling one) holds `name`.
bool NameTaken(const std::string& name);

// The lowest number from `from` up whose bitmap name is free. Throws FileCreateError where the
// numbers run out.
int32_t NextBitmapNumber(int32_t from = 1);

// The name of the first free bitmap file, searched from 1 up on every call.
std::string NextBitmapName();

} // namespace vrin
