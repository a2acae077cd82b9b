// SPDX-License-Identifier: MIT
// Print... on Qt: Qt's print preview of the one page with the desktop's print dialog.
#pragma once

#include <string>

#include "ui/Dialogs.h"
#include "ui/PrintDevice.h"

class QWidget;

namespace vrin {

// Shows the preview over `parent`, drawing the page with `draw` each time it needs one; returns
// whether the dialog's Print printed it. A failure while a page is drawn is thrown once the
// dialog has closed.
bool PrintWithPreview(QWidget* parent, const std::string& title, ui::Orientation orientation,
                      const ui::PageDrawing& draw);

} // namespace vrin
