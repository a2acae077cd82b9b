// SPDX-License-Identifier: MIT
// The program's printing, from the print module, which is loaded at the first print only: the
// program starts without Qt Print Support, libcups and the libraries they bring. The module's
// place is fixed when the program is built, relative to the executable: beside it in the build
// folder, and in the library folder's "vrin" folder once installed. Nothing outside the program
// chooses which file is loaded.
#pragma once

#include <QString>

#include "qt/PrintModuleEntry.h"

namespace vrin {

// The printing in use; the first call loads the module from PrintModulePath() unless
// UsePrinting has set one. Throws VrinError, saying that printing is not available and why,
// when the module cannot be loaded or is not one of this program's; the next call tries again.
const PrintModuleEntry& ProgramPrinting();

// The module's file for the running executable: its fixed installed path when that file
// exists, otherwise the one beside the executable.
QString PrintModulePath();

// Loads the module `path` and returns its table. Throws VrinError as ProgramPrinting does.
const PrintModuleEntry& LoadPrintModule(const QString& path);

// ProgramPrinting() returns `entry` from now on: for programs that link the printing code
// themselves (LinkedPrinting()) or load a module of their choice.
void UsePrinting(const PrintModuleEntry& entry);

} // namespace vrin
