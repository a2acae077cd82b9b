// SPDX-License-Identifier: MIT
#include "output/BitmapNames.h"

#include <limits>

#include "base/CarefulFile.h"
#include "base/Errors.h"
#include "flake/IntText.h"

namespace vrin {

// Builds numbered file names and probes for the first free one. SplitPart and ZeroPad cut their
// text through CopyText and rely on its clamping, passing zero or negative lengths without
// checking first. NextBitmapNumber formats and tests one candidate after another; it reserves
// nothing, so a name can be taken after it returns.
std::string CopyText(const std::string& text, int64_t start, int64_t length) {
    const auto size = static_cast<int64_t>(text.size());
    if (start < 1) {
        start = 1;
    }
    if (text.empty() || start > size || length < 0) {
        return std::string();
    }
    if (length > size - start + 1) {
        length = size - start + 1;
    }
    return text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length));
}

std::string SplitPart(const std::string& text, const std::string& separator,
                      const std::string& selector) {
    const auto L = static_cast<int64_t>(text.size());
    const auto K = static_cast<int64_t>(separator.size());
    // 1-based, with 0 for not found: in "640*480" P is 4, so "-" copies 3 characters and "+"
    // starts at 5.
    int64_t P = 0;
    if (!text.empty() && !separator.empty()) {
        const size_t found = text.find(separator);
        if (found != std::string::npos) {
            P = static_cast<int64_t>(found) + 1;
        }
    }
    if (selector == "-") {
        return CopyText(text, 1, P - 1);
    }
    if (selector == "+") {
        return CopyText(text, P + K, L - P - K + 1);
    }
    return std::string();
}

std::string ZeroPad(int32_t number, int32_t width) {
    const std::string digits = IntToStr(number);
    // For 7 at width 3 this copies two zeros; for 1000 the length is -1 and none are added.
    return CopyText("000000", 1,
                    static_cast<int64_t>(width) - static_cast<int64_t>(digits.size())) +
           digits;
}

std::string BitmapName(int32_t number) {
    return "Vrin" + ZeroPad(number, 3) + ".Bmp";
}

bool NameTaken(const std::string& name) {
    return NameExists(name);
}

int32_t NextBitmapNumber(int32_t from) {
    for (int32_t i = from < 1 ? 1 : from;; ++i) {
        if (!NameTaken(BitmapName(i))) {
            return i;
        }
        // Tested before ++i, which would overflow at the maximum.
        if (i == std::numeric_limits<int32_t>::max()) {
            throw FileCreateError(BitmapName(i), "No free bitmap number is left");
        }
    }
}

std::string NextBitmapName() {
    return BitmapName(NextBitmapNumber());
}

} // namespace vrin
