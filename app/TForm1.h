// SPDX-License-Identifier: MIT
// The main window TForm1: the settings panel on the right, the drawing area under and beside it,
// the start-up sequence (FormCreate), Test Draw, Save Bitmap, Print, End and the close sequence
// that stores the settings. It is written against the platform seam ui/: a backend supplies the
// real window and its controls. Every handler runs through the general error display.
//
// The window keeps the last flake that Test Draw drew while it was shown and paints it again
// whenever it is exposed, so a flake survives being covered by another window or a box.
//
// Flakes worth keeping: every Test Draw records its flake's recipe (its flake number) in a
// history of the run. The drawing area's context menu saves the flake in a file of any size
// (Save As...), copies it (Copy Image), steps Back and Forward through the history, shows the
// current flake number and draws the flake of a typed one (Flake Number...), prints through the
// desktop's print dialog (Print...) and tells what the program is (About Vrin).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "flake/ArmProfile.h"
#include "flake/FlakeHistory.h"
#include "flake/FlakeRecipe.h"
#include "flake/FlakeSettings.h"
#include "flake/SettingsFile.h"
#include "flake/Surface.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/LongWork.h"
#include "ui/Menu.h"
#include "ui/SaveAsChoices.h"
#include "ui/Toolkit.h"

class TForm1;

namespace vrin {
class ExportFlake;
}

// 0 at start and again at the start of FormCreate; 1 after every Test Draw that completed.
extern int32_t Drawn;
// The one main window, set before its controls are made and before FormCreate runs.
extern TForm1* Form1;
// The current arm profile: made by every Test Draw, reused by Save Bitmap and Print.
extern vrin::ArmProfile Profile;

// One flake of the window's history: its recipe, and the pen colour the window's surface held
// when it was first drawn, which is its background where no BG Color is chosen.
struct KeptFlake {
    vrin::FlakeRecipe recipe;
    vrin::ColorRef startPen = 0;
};

class TForm1 : public vrin::ui::FormEvents {
  public:
    static constexpr int32_t LayoutWidth = 628;
    static constexpr int32_t LayoutHeight = 480;
    static constexpr int32_t PanelWidth = 108;

    // Makes the window, hidden, and runs FormCreate; a failure of FormCreate is shown in the
    // error box and the construction goes on.
    explicit TForm1(vrin::ui::Toolkit& toolkit);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // The controls, in the order of the layout.
    vrin::ui::Panel* Panel6 = nullptr;
    vrin::ui::Button* Button6 = nullptr;
    vrin::ui::Button* Button1 = nullptr;
    vrin::ui::RadioGroup* RadioGroup1 = nullptr;
    vrin::ui::Button* Button2 = nullptr;
    vrin::ui::RadioGroup* RadioGroup2 = nullptr;
    vrin::ui::Panel* Panel1 = nullptr;
    vrin::ui::SpinEntry* SpinEdit1 = nullptr;
    vrin::ui::Panel* Panel2 = nullptr;
    vrin::ui::Panel* Panel3 = nullptr;
    vrin::ui::SpinEntry* SpinEdit2 = nullptr;
    vrin::ui::Panel* Panel4 = nullptr;
    vrin::ui::Panel* Panel5 = nullptr;
    vrin::ui::SpinEntry* SpinEdit3 = nullptr;
    vrin::ui::Panel* Panel7 = nullptr;
    vrin::ui::Panel* Panel8 = nullptr;
    vrin::ui::SpinEntry* SpinEdit4 = nullptr;
    vrin::ui::Panel* Panel9 = nullptr;
    vrin::ui::Button* Button4 = nullptr;
    // The line buffer of the settings file.
    vrin::LineList Memo1;
    vrin::ui::RadioGroup* RadioGroup3 = nullptr;

    // The drawing area's context menu, in its order.
    vrin::ui::MenuItem* SaveAsItem = nullptr;
    vrin::ui::MenuItem* CopyImageItem = nullptr;
    vrin::ui::MenuItem* BackItem = nullptr;
    vrin::ui::MenuItem* ForwardItem = nullptr;
    vrin::ui::MenuItem* FlakeNumberItem = nullptr;
    vrin::ui::MenuItem* PrintItem = nullptr;
    vrin::ui::MenuItem* AboutItem = nullptr;

    // The handlers. `Sender` is ignored.
    void Button6Click(vrin::ui::Control* Sender); // End: asks the window to close
    void Button1Click(vrin::ui::Control* Sender); // Test Draw
    void FormCreate(vrin::ui::Control* Sender);   // the start-up sequence
    void Button2Click(vrin::ui::Control* Sender); // Save Bitmap
    void SpinEdit3Change(vrin::ui::Control* Sender);
    void Button4Click(vrin::ui::Control* Sender);   // Print
    void Action1Execute(vrin::ui::Control* Sender); // loads the settings file
    void Action2Execute(vrin::ui::Control* Sender); // stores the settings file
    // Stores the settings; throws where they cannot be stored, which keeps the window open.
    void FormClose(vrin::ui::Control* Sender);

    // The context menu's commands.
    void SaveAsClick(vrin::ui::Control* Sender);
    void CopyImageClick(vrin::ui::Control* Sender);
    void BackClick(vrin::ui::Control* Sender);
    void ForwardClick(vrin::ui::Control* Sender);
    void FlakeNumberClick(vrin::ui::Control* Sender);
    void PrintDialogClick(vrin::ui::Control* Sender);
    void AboutClick(vrin::ui::Control* Sender);

    // The recipe of the flake the window shows (or, before the first one is seen, of the current
    // profile's flake); empty where that flake has no number (see Button1Click).
    const std::optional<vrin::FlakeRecipe>& CurrentRecipe() const { return current_; }
    // Its written flake number; empty where there is none.
    std::string CurrentFlakeNumber() const;
    // The number of the flake the window shows; empty before the window has shown one.
    std::string ShownFlakeNumber() const;
    const vrin::History<KeptFlake>& Flakes() const { return history_; }

    // The shortcuts of the context menu, as the menu shows them.
    static constexpr const char* SaveAsShortcut = "Ctrl+Shift+S";
    static constexpr const char* CopyImageShortcut = "Ctrl+Shift+C";
    static constexpr const char* BackShortcut = "Alt+Left";
    static constexpr const char* ForwardShortcut = "Alt+Right";
    static constexpr const char* FlakeNumberShortcut = "Ctrl+L";
    static constexpr const char* PrintShortcut = "Ctrl+Shift+P";
    static constexpr const char* AboutShortcut = "F1";

    // Draws one flake with the window's settings and the current profile.
    void DrawFlake(vrin::Surface& surface, int32_t W, int32_t H, int32_t mode);

    vrin::FlakeSettings& Settings() { return settings_; }
    vrin::ui::Form& Window() { return *form_; }
    vrin::ui::Toolkit& Platform() { return toolkit_; }

    // ui::FormEvents
    bool CloseQuery() override;
    void Resized() override;
    // The session ends: the settings file keeps what it holds, also where a close request
    // follows (one that waited for a print hand-over).
    void SessionEnding() override;

  private:
    void BuildLayout();
    void BuildMenu();
    // The short notice after a successful Save As: the file and its folder.
    void ShowSaveNotice(const std::string& fileName, const std::string& folder);
    // The drawing area left of the panel, in client coordinates.
    vrin::ui::Rect DrawingArea() const;
    // A short notice across the panel, above "Test Draw".
    void ShowPanelNotice(const std::string& text);
    // Redraws a flake of the history or of a typed number on the window, its settings set
    // first as the settings file sets them.
    void ReplayKept(const KeptFlake& flake);
    // A drawing of the window's whole client area, in device pixels.
    void DrawOnWindow(const std::function<void(vrin::Surface&, int32_t W, int32_t H)>& draw);
    void UpdateHistoryItems();
    // Performs a Test Draw first while none has completed, as Save Bitmap does.
    void EnsureDrawn();
    // The flake the window shows, to be drawn again at another size with its own tooth colours:
    // the flake of its number, so that a file carrying the number is what the number makes.
    // Where the flake shown has no number, the current profile with the settings as they read.
    std::unique_ptr<vrin::ExportFlake> ShownFlake();
    // Runs `work` as long work (ui/LongWork.h) with `caption` shown; a close request meanwhile
    // asks `closeQuestion`. True where it ran to its end.
    bool RunWork(const std::string& caption, const std::string& closeQuestion,
                 const std::function<void(vrin::ui::WorkProgress&)>& work);

    vrin::ui::Toolkit& toolkit_;
    vrin::FlakeSettings settings_;
    std::unique_ptr<vrin::ui::Form> form_;
    // Print commands running (a second one runs, and is refused, while the first hands its job
    // over), and a close request that waits for them to end.
    int printing_ = 0;
    // Also set where the close box stopped a save: the window closes when the command ends.
    bool closeWhenPrinted_ = false;
    // The save or copy running now; null while none runs. Commands are dropped meanwhile.
    vrin::ui::WorkProgress* work_ = nullptr;
    // What a close request asks while it runs.
    std::string closeQuestion_;
    // The user chose to close without saving while the settings could not be stored.
    bool closeWithoutSaving_ = false;
    // The desktop session ends: nothing more is stored.
    bool sessionEnding_ = false;

    // What the next Save As offers; nothing of it outlives the run.
    vrin::ui::SaveAsChoices saveAsChoices_;
    vrin::History<KeptFlake> history_;
    std::optional<vrin::FlakeRecipe> current_;
    // The flake shown is not in the history (it has no number): Back goes to the history's
    // current entry instead of the one before it.
    bool offHistory_ = false;
    // FormCreate's Test Draw runs: the window is hidden and the flake is never seen.
    bool startingUp_ = false;
    // The window has shown a flake: the current one is on it.
    bool shown_ = false;
};
