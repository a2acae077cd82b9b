// SPDX-License-Identifier: MIT
// The fake default printer: every job it is handed, with the page's drawing; a test can make the
// next hand-over fail, or run something while it goes on (as a window takes events then). Its
// states are every printer's (ui/PrintJobState.h); its hand-over can always still be cancelled.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RecordingSurface.h"
#include "base/Errors.h"
#include "ui/PrintDevice.h"
#include "ui/PrintJobState.h"

namespace vrin::test {

struct PrintedJob {
    std::string title;
    ui::Orientation orientation;
    std::vector<Call> page;
};

class FakePrinter : public ui::PrintDevice {
  public:
    static constexpr int32_t PageLongSide = 3300;
    static constexpr int32_t PageShortSide = 2550;

    void SetOrientation(ui::Orientation value) override;
    void SetTitle(const std::string& value) override { title_ = value; }
    void BeginDoc() override;
    void EndDoc() override;
    void Abort() override;
    bool Printing() const override { return state_.Printing(); }
    int32_t PageWidth() const override;
    int32_t PageHeight() const override;
    Surface& Canvas() override { return surface_; }

    std::vector<PrintedJob> jobs;
    // Thrown by the next EndDoc's hand-over.
    std::optional<PrinterError::Kind> failNextHandOver;
    // Runs inside the next EndDoc, while the job is being handed over.
    std::function<void()> duringHandOver;

  private:
    ui::Orientation orientation_ = ui::Orientation::Portrait;
    std::string title_;
    ui::PrintJobState state_;
    RecordingSurface surface_;
};

} // namespace vrin::test
