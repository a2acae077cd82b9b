// SPDX-License-Identifier: MIT
// vrin-render's whole command line from arbitrary bytes, split into arguments at each NUL: the
// reading either gives options or refuses them with a UsageError, never anything else, and never
// undefined behaviour on the way (huge numbers, odd bundles, a value missing at the end).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/RenderOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back().push_back(static_cast<char>(data[i]));
        }
    }
    try {
        const vrin::render::RenderOptions options = vrin::render::ParseRenderOptions(arguments);
        if (options.width < 16 || options.height < 16 || (options.count && *options.count < 1) ||
            (options.jobs && *options.jobs < 1)) {
            std::fprintf(stderr, "broken: a value outside its range was taken\n");
            std::abort();
        }
    } catch (const vrin::render::UsageError&) {
    }
    return 0;
}
