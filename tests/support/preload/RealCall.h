// SPDX-License-Identifier: MIT
// For the libraries that tests load into a program (LD_PRELOAD) to stand between it and the C
// library: the C library's own function of a name, which such a library calls on to.
#pragma once

#include <dlfcn.h>

namespace vrin::test {

template <class Function> Function RealCall(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace vrin::test
