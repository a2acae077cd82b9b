// Print: the current flake drawn afresh, keeping the arm profile, on one landscape page of the
// default printer, in a job titled "Vrin000".
#pragma once

#include "ArmProfile.h"
#include "FlakeSettings.h"

namespace vrin {

// Prints one page; throws PrinterError where the job cannot be made or is refused.
void PrintFlake(const FlakeSettings& settings, ArmProfile& profile);

} // namespace vrin
