#include "FlakePrinter.h"

#include "FlakeRenderer.h"
#include "Printer.h"

namespace vrin {

namespace {

// A job whose page drawing fails is abandoned, so that the next Print finds no job open.
class AbortUnlessEnded {
  public:
    explicit AbortUnlessEnded(PrinterObject& printer) : printer_(printer) {}
    ~AbortUnlessEnded() { printer_.Abort(); }
    AbortUnlessEnded(const AbortUnlessEnded&) = delete;
    AbortUnlessEnded& operator=(const AbortUnlessEnded&) = delete;

  private:
    PrinterObject& printer_;
};

} // namespace

void PrintFlake(const FlakeSettings& settings, ArmProfile& profile) {
    PrinterObject& printer = Printer();
    printer.SetOrientation(QPageLayout::Landscape);
    printer.SetTitle(QStringLiteral("Vrin000"));
    printer.BeginDoc();
    const AbortUnlessEnded guard(printer);
    const int32_t height = printer.PageHeight();
    const int32_t width = printer.PageWidth();
    DrawFlake(printer.Canvas(), width, height, KeepProfileMode, settings, profile);
    printer.EndDoc();
}

} // namespace vrin
