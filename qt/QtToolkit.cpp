// SPDX-License-Identifier: MIT
#include "qt/QtToolkit.h"

#include "base/Errors.h"
#include "qt/ConfirmDialog.h"
#include "qt/ErrorBox.h"
#include "qt/PrintLoader.h"
#include "qt/QtForm.h"

namespace vrin {

// Joins the program's toolkit interface to its Qt parts by passing each call on: images and PNG
// files to images_, printing to ProgramPrinting(), the boxes to free functions. CreateForm comes
// before the boxes and dialogs that should have the window as their parent. The caller owns the
// form; window_ merely watches it and turns null when it is destroyed.
std::unique_ptr<ui::Form> QtToolkit::CreateForm(ui::FormEvents& events) {
    auto form = std::make_unique<QtForm>(events);
    window_ = form.get();
    dialogs_.SetParent(form.get());
    return form;
}

std::unique_ptr<ui::ImageCanvas> QtToolkit::CreateImage(int32_t width, int32_t height) {
    return images_.CreateImage(width, height);
}

std::unique_ptr<ui::ImageCanvas> QtToolkit::CreateTransparentImage(int32_t width, int32_t height) {
    return images_.CreateTransparentImage(width, height);
}

std::string QtToolkit::EncodePng(const raster::ConstPixelView& pixels, bool withAlpha,
                                 const std::vector<ui::ImageText>& texts) {
    return images_.EncodePng(pixels, withAlpha, texts);
}

int32_t QtToolkit::DisplayDepth() const {
    return images_.DisplayDepth();
}

ui::PrintDevice& QtToolkit::Printer() {
    return ProgramPrinting().printer();
}

bool QtToolkit::Confirm(const std::string& message) {
    return ConfirmOk(window_, QString::fromStdString(message));
}

ui::ErrorBoxChoice QtToolkit::ShowErrorBox(const std::string& text, bool offerCloseWithoutSaving) {
    // The qualifier picks the free function, as the bare name would find this method.
    return vrin::ShowErrorBox(QString::fromStdString(text), offerCloseWithoutSaving);
}

} // namespace vrin
