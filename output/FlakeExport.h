// Save As: the current flake written to a file of the name, format and size the user chose in
// the Save As dialog. The flake is drawn the way Save Bitmap draws it: the current profile kept
// (mode 3), the settings read at the moment of drawing, the tooth colours drawn anew.
//
// This build writes BMP files only (24 bits per pixel, at any size the memory allows); PNG, SVG
// and PDF are refused with a message that says they are not available yet. Every file reaches
// the disk through the careful file layer: never a partial file, and an existing file is replaced
// only where the file dialog asked first.
#pragma once

#include <string>

#include "flake/ArmProfile.h"
#include "flake/FlakeSettings.h"
#include "ui/Dialogs.h"
#include "ui/Toolkit.h"

namespace vrin {

using SaveAsRequest = ui::SaveAsRequest;

// Throws VrinError for a side outside MinSaveSide..MaxSaveSide, a transparent BMP, or a format
// not available; OutOfResourcesError where the image cannot be made; FileCreateError naming the
// file where it cannot be created (also where the name was taken after the dialog closed) or
// replaced; StreamWriteError where the bytes do not all reach the disk. `flakeNumber` names the
// flake in the formats that carry text beside their pixels; a BMP file has no place for it.
void SaveFlakeAs(ui::Toolkit& toolkit, const SaveAsRequest& request, const FlakeSettings& settings,
                 ArmProfile& profile, const std::string& flakeNumber);

} // namespace vrin
