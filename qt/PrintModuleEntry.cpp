// SPDX-License-Identifier: MIT
#include "qt/PrintModuleEntry.h"

#include "qt/PrintDialog.h"
#include "qt/QtPrinter.h"

namespace vrin {

namespace {

ui::PrintDevice& printer() {
    return Printer();
}

} // namespace

const PrintModuleEntry& LinkedPrinting() {
    // Static, so the address the module's exported function hands to the program stays valid after
    // the call returns.
    static const PrintModuleEntry entry{PrintModuleVersion, &printer, &PrintWithPreview};
    return entry;
}

} // namespace vrin
