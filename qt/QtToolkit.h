// SPDX-License-Identifier: MIT
// The program's platform on Linux: Qt Widgets for the window and the boxes, Qt images for the
// bitmaps, Qt's PNG writer for Save As, the printer object over Qt's PDF writer and CUPS, and
// the context menu's dialogs.
#pragma once

#include <QPointer>
#include <QWidget>

#include "qt/QtDialogs.h"
#include "ui/Toolkit.h"

namespace vrin {

class QtToolkit : public ui::Toolkit {
  public:
    std::unique_ptr<ui::Form> CreateForm(ui::FormEvents& events) override;
    std::unique_ptr<ui::ImageCanvas> CreateImage(int32_t width, int32_t height) override;
    std::unique_ptr<ui::ImageCanvas> CreateTransparentImage(int32_t width, int32_t height) override;
    // Qt's PNG writer (QImageWriter) at zlib's fastest level: a palette image where the pixels
    // have at most 256 colours (a flake always has), otherwise straight from the pixels without
    // a copy.
    std::string EncodePng(const raster::ConstPixelView& pixels, bool withAlpha,
                          const std::vector<ui::ImageText>& texts) override;
    // The primary screen's depth; 0 with no application object, no screen, or the "offscreen"
    // and "minimal" platforms, which draw on no display.
    int32_t DisplayDepth() const override;
    ui::PrintDevice& Printer() override;
    bool Confirm(const std::string& message) override;
    ui::ErrorBoxChoice ShowErrorBox(const std::string& text, bool offerCloseWithoutSaving) override;
    ui::CommandDialogs& Dialogs() override { return dialogs_; }

  private:
    // The program's window, the parent of the boxes.
    QPointer<QWidget> window_;
    QtDialogs dialogs_;
};

} // namespace vrin
