// SPDX-License-Identifier: MIT
// The context menu's dialogs on Qt: the desktop's file dialog and a small size dialog for Save As,
// the flake number dialog, the About box, the clipboard, and Qt's print preview with the
// desktop's print dialog.
#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/Dialogs.h"

namespace vrin {

class QtDialogs : public ui::CommandDialogs {
  public:
    // The window the dialogs belong to; they are centred over it.
    void SetParent(QWidget* window) { parent_ = window; }

    std::optional<ui::SaveAsRequest> AskSaveAs(const ui::SaveAsOffer& offer) override;
    std::optional<std::string> AskFlakeNumber(const std::string& current,
                                              const ui::NumberCheck& check) override;
    void ShowAbout(const std::string& title, const std::string& text) override;
    void CopyImage(const raster::ConstPixelView& pixels, const std::string& svg) override;
    bool PrintWithDialog(const std::string& title, ui::Orientation orientation,
                         const ui::PageDrawing& draw) override;

    // Object names of the dialogs' parts, for tests and screen readers.
    static constexpr const char* SaveAsSizeDialogName = "saveAsSize";
    static constexpr const char* FlakeNumberDialogName = "flakeNumber";
    static constexpr const char* CurrentNumberName = "currentNumber";
    static constexpr const char* TypedNumberName = "typedNumber";
    static constexpr const char* NumberFaultName = "numberFault";
    static constexpr const char* WidthName = "width";
    static constexpr const char* HeightName = "height";
    static constexpr const char* TransparentName = "transparent";
    static constexpr const char* MemoryName = "memory";
    static constexpr const char* SizeRefusalName = "sizeRefusal";
    static constexpr const char* FolderName = "folder";

  private:
    QPointer<QWidget> parent_;
};

} // namespace vrin
