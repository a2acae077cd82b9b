// SPDX-License-Identifier: MIT
#include "output/FlakePrinter.h"

#include "flake/FlakeRenderer.h"
#include "flake/Random.h"

namespace vrin {

namespace {

// A job whose page drawing fails is abandoned, so that the next Print finds no job open.
class AbortUnlessEnded {
  public:
    explicit AbortUnlessEnded(ui::PrintDevice& printer) : printer_(printer) {}
    ~AbortUnlessEnded() { printer_.Abort(); }
    AbortUnlessEnded(const AbortUnlessEnded&) = delete;
    AbortUnlessEnded& operator=(const AbortUnlessEnded&) = delete;

  private:
    ui::PrintDevice& printer_;
};

} // namespace

void PrintFlake(ui::PrintDevice& printer, const FlakeSettings& settings, ArmProfile& profile) {
    printer.SetOrientation(ui::Orientation::Landscape);
    printer.SetTitle("Vrin000");
    printer.BeginDoc();
    const AbortUnlessEnded guard(printer);
    const int32_t height = printer.PageHeight();
    const int32_t width = printer.PageWidth();
    DrawFlake(printer.Canvas(), width, height, KeepProfileMode, settings, profile);
    printer.EndDoc();
}

bool PrintFlakeWithDialog(ui::CommandDialogs& dialogs, const FlakeSettings& settings,
                          ArmProfile& profile) {
    // The preview draws the page again whenever it needs it: each draw starts from the same state
    // of the generator, so the page printed is the page previewed.
    const uint64_t start = ProgramRandomState();
    return dialogs.PrintWithDialog(
        "Vrin000", ui::Orientation::Landscape,
        [&settings, &profile, start](Surface& page, int32_t width, int32_t height) {
            SetProgramRandomState(start);
            DrawFlake(page, width, height, KeepProfileMode, settings, profile);
        });
}

} // namespace vrin
