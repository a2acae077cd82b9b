// SPDX-License-Identifier: MIT
// Libraries that are not this program's print module: one with an entry of another interface
// version, one without the entry.
#include "qt/PrintModuleEntry.h"

#ifdef VRIN_FAKE_ENTRY
extern "C" __attribute__((visibility("default"))) const vrin::PrintModuleEntry*
vrin_print_module_entry() {
    static const vrin::PrintModuleEntry entry{vrin::PrintModuleVersion + 1, nullptr, nullptr};
    return &entry;
}
#else
extern "C" __attribute__((visibility("default"))) int vrin_not_a_print_module() {
    return 0;
}
#endif
