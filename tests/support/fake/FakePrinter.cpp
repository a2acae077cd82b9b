// SPDX-License-Identifier: MIT
#include "FakePrinter.h"

#include <utility>

namespace vrin::test {

void FakePrinter::SetOrientation(ui::Orientation value) {
    if (open_ || handingOver_) {
        throw PrinterError(PrinterError::Kind::PrintingInProgress);
    }
    orientation_ = value;
}

void FakePrinter::BeginDoc() {
    if (open_ || handingOver_) {
        throw PrinterError(PrinterError::Kind::PrintingInProgress);
    }
    open_ = true;
    surface_.calls.clear();
    surface_.polylines.clear();
}

void FakePrinter::EndDoc() {
    if (!open_) {
        return;
    }
    open_ = false;
    handingOver_ = true;
    if (duringHandOver) {
        const std::function<void()> during = std::move(duringHandOver);
        duringHandOver = nullptr;
        during();
    }
    handingOver_ = false;
    if (failNextHandOver) {
        const PrinterError::Kind kind = *failNextHandOver;
        failNextHandOver.reset();
        throw PrinterError(kind);
    }
    jobs.push_back({title_, orientation_, surface_.calls});
}

int32_t FakePrinter::PageWidth() const {
    if (!open_) {
        return 0;
    }
    return orientation_ == ui::Orientation::Landscape ? PageLongSide : PageShortSide;
}

int32_t FakePrinter::PageHeight() const {
    if (!open_) {
        return 0;
    }
    return orientation_ == ui::Orientation::Landscape ? PageShortSide : PageLongSide;
}

} // namespace vrin::test
