// SPDX-License-Identifier: MIT
// A recording platform for the program: a window without a window system, images that keep
// their calls, a printer and dialogs that answer from queues, and the boxes the program showed.
// TForm1 runs on it unchanged, so its sequences are tested without a display, on Linux and in
// the Windows build alike.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeCanvas.h"
#include "FakeDialogs.h"
#include "FakeForm.h"
#include "FakePrinter.h"
#include "ui/Toolkit.h"

namespace vrin::test {

struct ShownError {
    std::string text;
    bool offeredCloseWithoutSaving;
};

class FakeToolkit : public ui::Toolkit {
  public:
    std::unique_ptr<ui::Form> CreateForm(ui::FormEvents& events) override;
    std::unique_ptr<ui::ImageCanvas> CreateImage(int32_t width, int32_t height) override;
    std::unique_ptr<ui::ImageCanvas> CreateTransparentImage(int32_t width, int32_t height) override;
    // Not a PNG: a recognisable stand-in of the pixels' size, for tests of where a file goes.
    std::string EncodePng(const raster::ConstPixelView& pixels, bool withAlpha,
                          const std::vector<ui::ImageText>& texts) override;
    int32_t DisplayDepth() const override { return displayDepth; }
    ui::PrintDevice& Printer() override { return printer; }
    bool Confirm(const std::string& message) override;
    ui::ErrorBoxChoice ShowErrorBox(const std::string& text, bool offerCloseWithoutSaving) override;
    ui::CommandDialogs& Dialogs() override { return dialogs; }

    // Runs, on the thread that asks, whenever an image is made (where set).
    std::function<void()> whileImageIsMade;
    // The window the program made (null before).
    FakeForm* form = nullptr;
    int32_t displayDepth = 24;
    FakePrinter printer;
    FakeDialogs dialogs;
    // Confirm answers OK where this is empty.
    std::deque<bool> confirmAnswers;
    std::vector<std::string> confirmations;
    // The error box answers OK where this is empty.
    std::deque<ui::ErrorBoxChoice> errorBoxAnswers;
    std::vector<ShownError> errors;
};

} // namespace vrin::test
