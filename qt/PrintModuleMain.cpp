// SPDX-License-Identifier: MIT
// The print module's one exported symbol; everything else in it is hidden, so the module brings
// its own copy of the code it needs and uses nothing of the program that loads it.
#include "qt/PrintModuleEntry.h"

extern "C" __attribute__((visibility("default"))) const vrin::PrintModuleEntry*
vrin_print_module_entry() {
    return &vrin::LinkedPrinting();
}
