// Print: the current flake drawn afresh, keeping the arm profile, on one landscape page of the
// printer, in a job titled "Vrin000". The caller asks for confirmation first; nothing here
// touches a printer before this is called.
#pragma once

#include "flake/ArmProfile.h"
#include "flake/FlakeSettings.h"
#include "ui/PrintDevice.h"

namespace vrin {

// Sets landscape and the title, opens the job, draws the flake in the page's printable area with
// the kept profile and hands the job to the spooler. Throws PrinterError where the job cannot be
// made or is refused; a job whose page fails is abandoned.
void PrintFlake(ui::PrintDevice& printer, const FlakeSettings& settings, ArmProfile& profile);

} // namespace vrin
