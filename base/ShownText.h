// SPDX-License-Identifier: MIT
// Outside text (a file's line, a file name, an argument, a typed entry) as a message quotes it:
// every byte that a terminal or a message box would act on or drop is shown as \xNN, so that
// the message says exactly which bytes were there. Printable characters, also beyond ASCII,
// pass unchanged. Does not quote; the caller puts the text between its own marks.
#pragma once

#include <cstddef>
#include <string>

namespace vrin {

// The text with each control character (C0, DEL, the C1 range), each invisible character that
// changes how the rest shows (zero widths, direction overrides, the byte order mark) and each
// byte of broken UTF-8 written as \xNN per byte, the hex digits in capitals: the bytes '1', NUL,
// '5' show as 1\x005. A backslash of the text itself passes unchanged. Where `limit` is
// not 0 and the text has more characters than that, it is cut after limit - 3 of them and "..."
// follows; an escaped character counts as one.
std::string ShownText(const std::string& text, size_t limit = 0);

// The longest quoted value a message shows whole.
inline constexpr size_t ShownValueLimit = 80;

} // namespace vrin
