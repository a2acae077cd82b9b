// SPDX-License-Identifier: MIT
// The program's platform on Linux: Qt Widgets for the window and the boxes, the images and PNG
// files of QtImageMaker, the printer object over Qt's PDF writer and CUPS, and the context
// menu's dialogs.
#pragma once

#include <QPointer>
#include <QWidget>

#include "qt/QtDialogs.h"
#include "qt/QtImageMaker.h"
#include "ui/Toolkit.h"

namespace vrin {

class QtToolkit : public ui::Toolkit {
  public:
    std::unique_ptr<ui::Form> CreateForm(ui::FormEvents& events) override;
    std::unique_ptr<ui::ImageCanvas> CreateImage(int32_t width, int32_t height) override;
    std::unique_ptr<ui::ImageCanvas> CreateTransparentImage(int32_t width, int32_t height) override;
    std::string EncodePng(const raster::ConstPixelView& pixels, bool withAlpha,
                          const std::vector<ui::ImageText>& texts) override;
    int32_t DisplayDepth() const override;
    ui::PrintDevice& Printer() override;
    bool Confirm(const std::string& message) override;
    ui::ErrorBoxChoice ShowErrorBox(const std::string& text, bool offerCloseWithoutSaving) override;
    ui::CommandDialogs& Dialogs() override { return dialogs_; }

  private:
    // The program's window, the parent of the boxes.
    QPointer<QWidget> window_;
    QtDialogs dialogs_;
    QtImageMaker images_;
};

} // namespace vrin
