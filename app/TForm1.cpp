#include "app/TForm1.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "flake/ClockSeed.h"
#include "flake/FlakeRenderer.h"
#include "flake/Random.h"
#include "output/BitmapExport.h"
#include "output/FlakePrinter.h"
#include "ui/ErrorDisplay.h"

int32_t Drawn = 0;
TForm1* Form1 = nullptr;
vrin::ArmProfile Profile;

namespace ui = vrin::ui;

TForm1::TForm1(ui::Toolkit& toolkit) : toolkit_(toolkit) {
    Form1 = this;
    form_ = toolkit_.CreateForm(*this);
    BuildLayout();
    ui::RunHandler(toolkit_, [this] { FormCreate(nullptr); });
}

TForm1::~TForm1() {
    // The controls go with the form, before the settings they show.
    form_.reset();
    if (Form1 == this) {
        Form1 = nullptr;
    }
}

void TForm1::BuildLayout() {
    ui::Form& form = *form_;
    form.SetCaption("Vrin");
    form.SetOuterSize({LayoutWidth, LayoutHeight});

    Panel6 = &form.AddPanel(nullptr, {LayoutWidth - PanelWidth, 0, PanelWidth, LayoutHeight},
                            ui::Bevel::Lowered, ui::Bevel::Raised);

    const auto command = [this](void (TForm1::*handler)(ui::Control*), ui::Button** sender) {
        return [this, handler, sender] {
            ui::RunHandler(toolkit_, [this, handler, sender] { (this->*handler)(*sender); });
            // A close asked for while a job was handed over comes now, after any error box.
            if (printing_ == 0 && closeWhenPrinted_) {
                closeWhenPrinted_ = false;
                form_->Close();
            }
        };
    };
    // A spin entry and a radio group are named by their captions, for screen readers, and
    // explained by a tooltip.
    const auto row = [this, &form](int32_t top, vrin::SpinSetting& setting, ui::SpinEntry*& entry,
                                   ui::Panel*& caption, const char* hint) {
        ui::Panel& panel =
            form.AddPanel(Panel6, {8, top, 92, 29}, ui::Bevel::Raised, ui::Bevel::None);
        entry = &form.AddSpinEntry(panel, {48, 4, 41, 21}, setting);
        entry->SetAccessibleName(setting.Caption());
        entry->SetHint(hint);
        caption = &form.AddPanel(&panel, {4, 4, 37, 21}, ui::Bevel::Lowered, ui::Bevel::None,
                                 setting.Caption());
        return &panel;
    };
    const auto group = [this, &form](ui::Rect bounds, vrin::ChoiceSetting& setting,
                                     const char* hint, int32_t itemHeight = 0) {
        ui::RadioGroup& made = form.AddRadioGroup(*Panel6, bounds, setting, itemHeight);
        made.SetAccessibleName(setting.Caption());
        made.SetHint(hint);
        return &made;
    };

    Button6 = &form.AddButton(*Panel6, {60, 420, 41, 25}, "End",
                              command(&TForm1::Button6Click, &Button6));
    Button1 = &form.AddButton(*Panel6, {8, 364, 93, 25}, "Test Draw",
                              command(&TForm1::Button1Click, &Button1));
    RadioGroup1 = group({8, 210, 93, 111}, settings_.BitmapSize,
                        "Width * height in pixels of the bitmap Save Bitmap writes", 13);
    Button2 = &form.AddButton(*Panel6, {8, 392, 93, 25}, "Save Bitmap",
                              command(&TForm1::Button2Click, &Button2));
    RadioGroup2 = group({8, 126, 93, 83}, settings_.BgColor, "Background colour of the flake");
    Panel1 =
        row(4, settings_.Turn, SpinEdit1, Panel2, "Turns every arm by this many degrees, 0 to 59");
    Panel3 = row(34, settings_.Color, SpinEdit2, Panel4,
                 "How far the tooth colours vary at random, 100 to 255");
    Panel5 = row(64, settings_.Comb, SpinEdit3, Panel7, "Number of teeth on each arm, 60 to 200");
    Panel8 =
        row(94, settings_.Core, SpinEdit4, Panel9, "Size of the flake's centre, 1 to Comb / 27");
    Button4 = &form.AddButton(*Panel6, {8, 420, 49, 25}, "Print",
                              command(&TForm1::Button4Click, &Button4));
    RadioGroup3 = group({8, 322, 93, 39}, settings_.Information,
                        "On writes the settings as text beside the flake");

    // Tab order: BG Color, BitMap Size, Test Draw, Save Bitmap, End, Turn, Color, Comb, Core,
    // Print, Information, and round again.
    form.SetTabOrder({RadioGroup2, RadioGroup1, Button1, Button2, Button6, SpinEdit1, SpinEdit2,
                      SpinEdit3, SpinEdit4, Button4, RadioGroup3});
    Resized();
}

void TForm1::Resized() {
    if (Panel6 != nullptr) {
        Panel6->SetBounds(
            {form_->ClientWidth() - PanelWidth, 0, PanelWidth, form_->ClientHeight()});
    }
}

void TForm1::FormCreate(ui::Control* Sender) {
    Drawn = 0;
    vrin::Randomize(vrin::TimeOfDaySeed(std::chrono::system_clock::now()));
    if (vrin::SettingsFileExists()) {
        Action1Execute(Sender);
    } else {
        Action2Execute(Sender);
        SpinEdit3Change(Sender);
    }
    form_->SetOuterSize({640, form_->OuterSize().height});
    form_->SetOuterSize({form_->OuterSize().width, 480});
    Button1Click(Sender);
}

// Test Draw: the flake goes on a fresh drawing of the client area, which the window then shows.
// What was drawn before a failure is shown all the same, as on a drawing made on the window.
void TForm1::Button1Click(ui::Control*) {
    const int32_t W = form_->ClientWidth();
    const int32_t H = form_->ClientHeight();
    form_->BeginDrawing(std::max(W, 1), std::max(H, 1));
    try {
        DrawFlake(form_->DrawingSurface(), W, H, 0);
    } catch (...) {
        form_->EndDrawing();
        throw;
    }
    form_->EndDrawing();
    Drawn = 1;
}

void TForm1::DrawFlake(vrin::Surface& surface, int32_t W, int32_t H, int32_t mode) {
    vrin::DrawFlake(surface, W, H, mode, settings_, Profile);
}

void TForm1::Button2Click(ui::Control*) {
    if (Drawn == 0) {
        Button1Click(nullptr);
    }
    const std::string name = vrin::SaveFlakeBitmap(toolkit_, settings_, Profile);
    ShowSaveNotice(name);
}

// Across the panel, just above "Test Draw", over the radio groups at most; never over the flake.
void TForm1::ShowSaveNotice(const std::string& fileName) {
    constexpr int32_t margin = 4;
    const ui::Rect panel = Panel6->Bounds();
    const int32_t top = panel.top + RadioGroup2->Bounds().top;
    const int32_t bottom = panel.top + Button1->Bounds().top - 3;
    std::error_code unknown;
    const std::string folder = std::filesystem::current_path(unknown).string();
    form_->ShowNotice("Saved " + fileName + "\nin " + folder,
                      {panel.left + margin, top, PanelWidth - 2 * margin, bottom - top});
}

void TForm1::Button4Click(ui::Control*) {
    if (Drawn == 0) {
        Button1Click(nullptr);
    }
    if (!toolkit_.Confirm("Print OK")) {
        return;
    }
    // The window goes on taking events while the job is handed over; a close meanwhile waits.
    ++printing_;
    try {
        vrin::PrintFlake(toolkit_.Printer(), settings_, Profile);
    } catch (...) {
        --printing_;
        throw;
    }
    --printing_;
}

void TForm1::SpinEdit3Change(ui::Control*) {
    settings_.SpinEdit3Change();
}

void TForm1::Action1Execute(ui::Control*) {
    Memo1 = vrin::LoadSettingsFile(settings_);
}

void TForm1::Action2Execute(ui::Control*) {
    Memo1 = vrin::SaveSettingsFile(settings_);
}

void TForm1::Button6Click(ui::Control*) {
    form_->Close();
}

void TForm1::FormClose(ui::Control* Sender) {
    Action2Execute(Sender);
}

// Every close request (End, the close box, the window menu, the keyboard) comes here. When the
// settings cannot be stored the window stays open; the error box then offers to close anyway.
//
// While Print hands a job over, the settings are stored at once, and the window closes (storing
// them again) when the hand-over has ended and its outcome has been shown.
bool TForm1::CloseQuery() {
    if (!closeWithoutSaving_) {
        try {
            FormClose(nullptr);
        } catch (...) {
            if (ui::ShowException(toolkit_, std::current_exception(), true) !=
                ui::ErrorBoxChoice::CloseWithoutSaving) {
                return false;
            }
            closeWithoutSaving_ = true;
        }
    }
    if (printing_ > 0) {
        closeWhenPrinted_ = true;
        return false;
    }
    return true;
}
