// SPDX-License-Identifier: MIT
// Print: the current flake drawn afresh, keeping the arm profile, on one landscape page of the
// printer, in a job titled "Vrin000". The caller asks for confirmation first; nothing here
// touches a printer before this is called.
//
// Print... of the context menu: the same page through the desktop's print preview and print
// dialog, on whichever printer and paper the user picks there.
#pragma once

#include "flake/ArmProfile.h"
#include "flake/FlakeSettings.h"
#include "ui/Dialogs.h"
#include "ui/PrintDevice.h"

namespace vrin {

// Sets landscape and the title, opens the job, draws the flake in the page's printable area with
// the kept profile and hands the job to the spooler. Throws PrinterError where the job cannot be
// made or is refused; a job whose page fails is abandoned.
void PrintFlake(ui::PrintDevice& printer, const FlakeSettings& settings, ArmProfile& profile);

// Shows the preview of the page, landscape first, in a job titled "Vrin000"; every page the
// preview and the print draw has the same tooth colours, and the program's generator afterwards
// stands where one draw would have left it. True where the user printed.
bool PrintFlakeWithDialog(ui::CommandDialogs& dialogs, const FlakeSettings& settings,
                          ArmProfile& profile);

} // namespace vrin
