// The program's one printer on Windows: the system's default printer (GetDefaultPrinterW), taken
// at the first use with a copy of its default device settings (DEVMODE) and kept for the rest of
// the run. A job is one page on a printer DC made from the kept settings, landscape written into
// them, under the document name set by SetTitle; the page is drawn on the printer's one GDI
// surface, which keeps its pen, brush and font between jobs. While the job is handed to the
// spooler the abort procedure lets the window take its pending messages. Every step the system
// refuses is a PrinterError, never a silent success.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/PrintDevice.h"
#include "win32/GdiSurface.h"

namespace vrin {

class Win32Printer : public ui::PrintDevice {
  public:
    Win32Printer() = default;
    ~Win32Printer() override;
    Win32Printer(const Win32Printer&) = delete;
    Win32Printer& operator=(const Win32Printer&) = delete;

    void SetOrientation(ui::Orientation orientation) override;
    void SetTitle(const std::string& title) override { title_ = title; }
    void BeginDoc() override;
    void EndDoc() override;
    void Abort() override;
    bool Printing() const override { return dc_ != nullptr; }
    int32_t PageWidth() const override;
    int32_t PageHeight() const override;
    Surface& Canvas() override { return canvas_; }

    // The chosen printer's name; empty before the first use.
    const std::wstring& PrinterName() const { return name_; }

  private:
    void choosePrinter();
    void closeJob(bool abort);

    std::wstring name_;
    std::vector<unsigned char> devMode_;
    std::string title_;
    struct HDC__* dc_ = nullptr;
    bool handingOver_ = false;
    GdiSurface canvas_;
};

} // namespace vrin
