// SPDX-License-Identifier: MIT
// What the print module (vrin-print.so) hands the program: the printer object and Print... with
// its preview. The program links neither Qt Print Support nor libcups; it loads the module at
// the first print (qt/PrintLoader.h). The module exports one C function, PrintModuleEntryName,
// that returns this table; the program uses a table only when its version is
// PrintModuleVersion. Program and module come from one build, so the C++ types in the table
// match; the version catches a module left over from another one. Exceptions thrown inside the
// module (PrinterError ...) reach the program as their own types.
#pragma once

#include <cstdint>
#include <string>

#include "ui/Dialogs.h"
#include "ui/PrintDevice.h"

class QWidget;

namespace vrin {

// Raised whenever the table below changes.
constexpr uint32_t PrintModuleVersion = 1;

struct PrintModuleEntry {
    // Always the first member, so that it can be read in a table of any version.
    uint32_t version;
    // The program's one printer object (qt/QtPrinter.h), made at the first call.
    ui::PrintDevice& (*printer)();
    // Qt's print preview with the desktop's print dialog, over `parent` (qt/PrintDialog.h).
    bool (*printWithDialog)(QWidget* parent, const std::string& title, ui::Orientation orientation,
                            const ui::PageDrawing& draw);
};

// The name of the module's exported function, of type PrintModuleEntryFunction.
constexpr const char* PrintModuleEntryName = "vrin_print_module_entry";
using PrintModuleEntryFunction = const PrintModuleEntry* (*)();

// The table over the printing code linked into this program or module (vrin_qt_print).
const PrintModuleEntry& LinkedPrinting();

} // namespace vrin
