// SPDX-License-Identifier: MIT
#include "qt/FontConfigPreload.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace vrin {

FontConfigPreload::FontConfigPreload() {
    try {
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread: Qt reads the configuration itself when it first needs a font.
    }
}

FontConfigPreload::~FontConfigPreload() {
    Wait();
}

void FontConfigPreload::Wait() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

} // namespace vrin
