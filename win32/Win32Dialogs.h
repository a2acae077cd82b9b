// SPDX-License-Identifier: MIT
// The context menu's dialogs on Windows: the system's Save As file dialog and a small size
// dialog, the flake number dialog, the About box (a message box with the program's icon), the
// clipboard (a CF_DIB image), and the system's print dialog followed by the program's own print
// preview (Windows has none of its own), which prints one page on the printer the dialog returns.
#pragma once

#include "ui/Dialogs.h"
#include "win32/WinApi.h"

namespace vrin {

class Win32Dialogs : public ui::CommandDialogs {
  public:
    // The window the dialogs belong to (null: none); they are modal to it.
    void SetOwner(HWND owner) { owner_ = owner; }

    std::optional<ui::SaveAsRequest> AskSaveAs(const ui::SaveAsOffer& offer) override;
    std::optional<std::string> AskFlakeNumber(const std::string& current,
                                              const ui::NumberCheck& check) override;
    void ShowAbout(const std::string& title, const std::string& text) override;
    void CopyImage(const raster::ConstPixelView& pixels, const std::string& svg) override;
    bool PrintWithDialog(const std::string& title, ui::Orientation orientation,
                         const ui::PageDrawing& draw) override;

    // Control ids of the dialogs' parts, for tests.
    static constexpr int CurrentNumberId = 101;
    static constexpr int TypedNumberId = 102;
    static constexpr int WidthId = 201;
    static constexpr int HeightId = 202;
    static constexpr int TransparentId = 203;
    static constexpr int MemoryId = 204;
    static constexpr int SizeRefusalId = 205;
    static constexpr int NumberFaultId = 206;

  private:
    HWND owner_ = nullptr;
};

} // namespace vrin
