// The main window TForm1: the settings panel on the right, the drawing area under and beside it,
// the start-up sequence (FormCreate), Test Draw, Save Bitmap, Print, End and the close sequence
// that stores the settings. It is written against the platform seam ui/: a backend supplies the
// real window and its controls. Every handler runs through the general error display.
//
// The window keeps the last flake that Test Draw drew while it was shown and paints it again
// whenever it is exposed, so a flake survives being covered by another window or a box.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/SettingsFile.h"
#include "flake/ArmProfile.h"
#include "flake/FlakeSettings.h"
#include "flake/Surface.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/Toolkit.h"

class TForm1;

// 0 at start and again at the start of FormCreate; 1 after every Test Draw that completed.
extern int32_t Drawn;
// The one main window, set before its controls are made and before FormCreate runs.
extern TForm1* Form1;
// The current arm profile: made by every Test Draw, reused by Save Bitmap and Print.
extern vrin::ArmProfile Profile;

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

    // Draws one flake with the window's settings and the current profile.
    void DrawFlake(vrin::Surface& surface, int32_t W, int32_t H, int32_t mode);

    vrin::FlakeSettings& Settings() { return settings_; }
    vrin::ui::Form& Window() { return *form_; }
    vrin::ui::Toolkit& Platform() { return toolkit_; }

    // ui::FormEvents
    bool CloseQuery() override;
    void Resized() override;

  private:
    void BuildLayout();
    // The short notice after a successful Save Bitmap: the file and its folder.
    void ShowSaveNotice(const std::string& fileName);

    vrin::ui::Toolkit& toolkit_;
    vrin::FlakeSettings settings_;
    std::unique_ptr<vrin::ui::Form> form_;
    // Print commands running (a second one runs, and is refused, while the first hands its job
    // over), and a close request that waits for them to end.
    int printing_ = 0;
    bool closeWhenPrinted_ = false;
    // The user chose to close without saving while the settings could not be stored.
    bool closeWithoutSaving_ = false;
};
