// SPDX-License-Identifier: MIT
// What the Save As dialog offers: the choices of the last Save As of this run (folder, format,
// sides, transparent background), or the first choices before one, and a name that is not taken
// in the folder yet. Kept in memory alone: nothing of it outlives the run.
#pragma once

#include <optional>
#include <string>

#include "ui/Dialogs.h"
#include "ui/Geometry.h"

namespace vrin::ui {

class SaveAsChoices {
  public:
    // Before the first Save As: the working folder, PNG, `size`, an opaque background; after
    // one, what it chose. The name is "<flakeNumber>.<extension>" where a number is given and
    // no file of that name is in the folder; else the first of Vrin001, Vrin002 ... with the
    // extension that is not taken.
    SaveAsOffer Offer(const std::string& flakeNumber, const Size& size) const;
    // The choices of a Save As the user confirmed.
    void Remember(const SaveAsRequest& request);

  private:
    std::optional<SaveAsRequest> last_;
};

// The first name of Vrin001.<extension>, Vrin002.<extension> ... that is not taken in `folder`.
std::string FreeNumberedName(const std::string& folder, const char* extension);

} // namespace vrin::ui
