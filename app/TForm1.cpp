// SPDX-License-Identifier: MIT
#include "app/TForm1.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Version.h"
#include "flake/ClockSeed.h"
#include "flake/FlakeNumber.h"
#include "flake/FlakeRenderer.h"
#include "flake/IntText.h"
#include "flake/Random.h"
#include "output/BitmapExport.h"
#include "output/FlakeClipboard.h"
#include "output/FlakeExport.h"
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
            // The window greys its controls during long work; a click that comes all the same
            // is dropped, never run afterwards.
            if (work_ != nullptr) {
                return;
            }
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
    BuildMenu();
    Resized();
}

// The shortcuts follow the desktop's conventions where they leave an entry's own keys alone:
// Ctrl+S, Ctrl+C and Ctrl+P would be the usual ones, but Ctrl+C copies an entry's text, so the
// three take Shift as well; Back and Forward are a browser's Alt+Left and Alt+Right (the arrows
// alone move in an entry), Ctrl+L is a browser's "type an address", and F1 is help.
void TForm1::BuildMenu() {
    ui::Form& form = *form_;
    const auto item = [this, &form](const char* caption, const char* shortcut,
                                    void (TForm1::*handler)(ui::Control*), bool startsGroup) {
        return &form.AddMenuItem(
            caption, shortcut,
            [this, handler] {
                if (work_ != nullptr) {
                    return;
                }
                ui::RunHandler(toolkit_, [this, handler] { (this->*handler)(nullptr); });
                if (printing_ == 0 && closeWhenPrinted_) {
                    closeWhenPrinted_ = false;
                    form_->Close();
                }
            },
            startsGroup);
    };
    SaveAsItem = item("Save As...", SaveAsShortcut, &TForm1::SaveAsClick, false);
    CopyImageItem = item("Copy Image", CopyImageShortcut, &TForm1::CopyImageClick, false);
    BackItem = item("Back", BackShortcut, &TForm1::BackClick, true);
    ForwardItem = item("Forward", ForwardShortcut, &TForm1::ForwardClick, false);
    FlakeNumberItem = item("Flake Number...", FlakeNumberShortcut, &TForm1::FlakeNumberClick, true);
    PrintItem = item("Print...", PrintShortcut, &TForm1::PrintDialogClick, false);
    AboutItem = item("About Vrin", AboutShortcut, &TForm1::AboutClick, true);
    UpdateHistoryItems();
}

void TForm1::Resized() {
    if (Panel6 != nullptr) {
        Panel6->SetBounds(
            {form_->ClientWidth() - PanelWidth, 0, PanelWidth, form_->ClientHeight()});
    }
    // The progress strip stays at the bottom of the drawing area.
    if (work_ != nullptr) {
        form_->PlaceWork(DrawingArea());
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
    // The window is hidden: this flake is never seen, so it is current but not in the history.
    startingUp_ = true;
    try {
        Button1Click(Sender);
    } catch (...) {
        startingUp_ = false;
        throw;
    }
    startingUp_ = false;
}

// A fresh drawing of the client area, which the window then shows. What was drawn before a
// failure is shown all the same, as on a drawing made on the window.
//
// W and H are the client area in device pixels (Form::DrawingSize): the client width and height
// where a layout pixel is a device pixel, twice them at a device pixel ratio of 2, so that the
// flake is drawn at the display's full resolution and its lines are sharp. A flake number holds
// no size: the profile and the tooth colours come from the generator and the settings alone, so
// the same number gives the same flake at any size, and the same pixels in a window of the same
// size on a display of the same ratio.
void TForm1::DrawOnWindow(const std::function<void(vrin::Surface&, int32_t, int32_t)>& draw) {
    const ui::Size size = form_->DrawingSize();
    form_->BeginDrawing(std::max(size.width, 1), std::max(size.height, 1));
    try {
        draw(form_->DrawingSurface(), size.width, size.height);
    } catch (...) {
        form_->EndDrawing();
        throw;
    }
    form_->EndDrawing();
}

// Test Draw: a new flake on the window, recorded in the history with its recipe.
//
// A flake whose settings no number can hold (Turn drawn as -1 from an emptied Turn entry) is
// drawn as always but has no number and is not recorded; Back then goes to the last flake that
// was.
void TForm1::Button1Click(ui::Control*) {
    const vrin::ColorRef startPen = form_->DrawingSurface().PenColor();
    vrin::FlakeRecipe recipe;
    DrawOnWindow([this, &recipe](vrin::Surface& surface, int32_t W, int32_t H) {
        recipe = vrin::DrawNewFlake(surface, W, H, settings_, Profile);
    });
    Drawn = 1;
    try {
        vrin::CheckRecipe(recipe);
    } catch (const vrin::FlakeNumberError&) {
        current_.reset();
        offHistory_ = !startingUp_;
        shown_ = !startingUp_;
        UpdateHistoryItems();
        return;
    }
    current_ = recipe;
    shown_ = !startingUp_;
    offHistory_ = false;
    if (shown_) {
        history_.Add({recipe, startPen});
    }
    UpdateHistoryItems();
}

// The settings are set first, through the operations the settings file uses, and the flake is
// drawn with what they then read, so that the picture always shows the panel's settings.
//
// They read the recipe's values except where its Core lies above Comb div 27, which only a
// flake drawn before the Comb rule first ran (after loading a file that holds the layout's
// defaults) or a typed number can hold: once the rule has run, Core keeps to its bound. Such a
// flake is drawn with the Core the panel shows, its teeth and colours as before, a notice says
// so, and the flake shown (and its number) is the one drawn.
void TForm1::ReplayKept(const KeptFlake& flake) {
    const bool exact = vrin::ApplyRecipe(flake.recipe, settings_);
    DrawOnWindow([this, &flake](vrin::Surface& surface, int32_t W, int32_t H) {
        // Where no BG Color is chosen, the background is the pen colour of the first draw.
        surface.SetPenColor(flake.startPen);
        vrin::ReplayFlake(surface, W, H, flake.recipe, settings_, Profile);
    });
    Drawn = 1;
    current_ = vrin::CaptureRecipe(settings_, flake.recipe.State);
    shown_ = true;
    offHistory_ = false;
    if (!exact) {
        ShowPanelNotice("Core " + vrin::IntToStr(flake.recipe.Core) + " is above Comb " +
                        vrin::IntToStr(settings_.Comb.GetValue()) + " div 27: drawn with Core " +
                        vrin::IntToStr(settings_.Core.GetValue()));
    }
}

void TForm1::UpdateHistoryItems() {
    if (BackItem == nullptr) {
        return;
    }
    BackItem->SetEnabled(offHistory_ ? history_.Current().has_value() : history_.CanBack());
    ForwardItem->SetEnabled(history_.CanForward());
}

void TForm1::BackClick(ui::Control*) {
    const std::optional<KeptFlake> flake = offHistory_ ? history_.Current() : history_.Back();
    UpdateHistoryItems();
    if (flake) {
        ReplayKept(*flake);
        UpdateHistoryItems();
    }
}

void TForm1::ForwardClick(ui::Control*) {
    const std::optional<KeptFlake> flake = history_.Forward();
    UpdateHistoryItems();
    if (flake) {
        ReplayKept(*flake);
        UpdateHistoryItems();
    }
}

std::string TForm1::CurrentFlakeNumber() const {
    return current_ ? vrin::FormatFlakeNumber(*current_) : std::string();
}

std::string TForm1::ShownFlakeNumber() const {
    return shown_ ? CurrentFlakeNumber() : std::string();
}

// A number that cannot be read is refused inside the dialog with what is wrong with it, and
// nothing changes. A good one is drawn and recorded as a new flake, after the current one.
void TForm1::FlakeNumberClick(ui::Control*) {
    const auto check = [](const std::string& text) -> std::optional<ui::NumberFault> {
        try {
            vrin::ParseFlakeNumber(text);
        } catch (const vrin::FlakeNumberError& error) {
            return ui::NumberFault{error.what(), error.Position()};
        }
        return std::nullopt;
    };
    const std::optional<std::string> typed =
        toolkit_.Dialogs().AskFlakeNumber(ShownFlakeNumber(), check);
    if (!typed) {
        return;
    }
    const KeptFlake flake{vrin::ParseFlakeNumber(*typed), form_->DrawingSurface().PenColor()};
    ReplayKept(flake);
    history_.Add({*current_, flake.startPen});
    UpdateHistoryItems();
}

void TForm1::EnsureDrawn() {
    if (Drawn == 0) {
        Button1Click(nullptr);
    }
}

// The dialog offers the choices of the last Save As of this run; the size offered first is the
// BitMap Size choice, or 640 x 480 where none is chosen. The name offered is the flake number
// where no file has it yet.
void TForm1::SaveAsClick(ui::Control*) {
    EnsureDrawn();
    const std::optional<ui::SaveAsRequest> request = toolkit_.Dialogs().AskSaveAs(
        saveAsChoices_.Offer(CurrentFlakeNumber(), vrin::OfferedImageSize(settings_)));
    if (!request) {
        return;
    }
    saveAsChoices_.Remember(*request);
    const std::unique_ptr<vrin::ExportFlake> flake = ShownFlake();
    const std::string number = CurrentFlakeNumber();
    const std::filesystem::path path(request->path);
    // Made on a thread of its own: the window repaints meanwhile and takes nothing but Cancel
    // and the close box. What the work reads (the request, the flake and its own settings) is
    // made here, before it starts, and nothing of it changes while it runs.
    const int32_t depth = toolkit_.DisplayDepth();
    const bool saved = RunWork(
        "Saving " + path.filename().string(), "A save is still running. Stop it and close Vrin?",
        [&](ui::WorkProgress& progress) {
            vrin::SaveFlakeAs(toolkit_, *request, *flake, number, depth, progress);
        });
    if (saved) {
        ShowSaveNotice(path.filename().string(), path.parent_path().string());
    }
}

ui::Rect TForm1::DrawingArea() const {
    return {0, 0, std::max(1, form_->ClientWidth() - PanelWidth), form_->ClientHeight()};
}

bool TForm1::RunWork(const std::string& caption, const std::string& closeQuestion,
                     const std::function<void(ui::WorkProgress&)>& work) {
    struct Running {
        TForm1& form;
        ~Running() { form.work_ = nullptr; }
    } running{*this};
    closeQuestion_ = closeQuestion;
    return ui::RunLongWork(*form_, caption, DrawingArea(), work,
                           [this](ui::WorkProgress& progress) { work_ = &progress; });
}

// Drawn off the window's thread like Save As; the clipboard gets the image only when the draw
// has run to its end, and a Cancel leaves it as it was.
void TForm1::CopyImageClick(ui::Control*) {
    EnsureDrawn();
    const std::unique_ptr<vrin::ExportFlake> flake = ShownFlake();
    const ui::Size size = vrin::OfferedImageSize(settings_);
    const std::string number = CurrentFlakeNumber();
    vrin::CopiedImage copied;
    const bool drawn =
        RunWork("Copying the image", "A copy is still running. Stop it and close Vrin?",
                [&](ui::WorkProgress& progress) {
                    copied = vrin::DrawCopiedImage(toolkit_, *flake, size, number, &progress);
                });
    if (drawn) {
        vrin::PutOnClipboard(toolkit_, copied);
    }
}

std::unique_ptr<vrin::ExportFlake> TForm1::ShownFlake() {
    if (current_) {
        return std::make_unique<vrin::RecipeFlake>(*current_);
    }
    return std::make_unique<vrin::CurrentFlake>(settings_, Profile);
}

// Print... goes to the desktop's print dialog; the Print button keeps its own way to the default
// printer.
void TForm1::PrintDialogClick(ui::Control*) {
    EnsureDrawn();
    vrin::PrintFlakeWithDialog(toolkit_.Dialogs(), settings_, Profile);
}

void TForm1::AboutClick(ui::Control*) {
    std::string number = ShownFlakeNumber();
    if (!shown_) {
        number = "none yet (no flake has been drawn in the window)";
    } else if (number.empty()) {
        number = "none (this flake's settings are outside what a number holds)";
    }
    toolkit_.Dialogs().ShowAbout(
        "About Vrin", std::string("Vrin ") + vrin::ProgramVersion +
                          "\nDraws six-armed ice-crystal flakes from a random arm profile.\n"
                          "Licence: MIT\n\nThe number of the current flake:\n" +
                          number);
}

void TForm1::DrawFlake(vrin::Surface& surface, int32_t W, int32_t H, int32_t mode) {
    vrin::DrawFlake(surface, W, H, mode, settings_, Profile);
}

void TForm1::Button2Click(ui::Control*) {
    if (Drawn == 0) {
        Button1Click(nullptr);
    }
    // Save Bitmap shows nothing on success and does not name the file it wrote.
    vrin::SaveFlakeBitmap(toolkit_, settings_, Profile);
}

// Along the foot of the drawing area, never over the panel's controls.
void TForm1::ShowSaveNotice(const std::string& fileName, const std::string& folder) {
    constexpr int32_t Margin = 8;
    constexpr int32_t MostHeight = 80;
    const int32_t width = std::max(1, form_->ClientWidth() - PanelWidth - 2 * Margin);
    const int32_t height = std::max(1, std::min(MostHeight, form_->ClientHeight() - 2 * Margin));
    form_->ShowNotice("Saved " + fileName + "\nin " + folder,
                      {Margin, form_->ClientHeight() - Margin - height, width, height});
}

// Across the panel, just above "Test Draw", over the radio groups at most; never over the flake.
void TForm1::ShowPanelNotice(const std::string& text) {
    constexpr int32_t Margin = 4;
    const ui::Rect panel = Panel6->Bounds();
    const int32_t top = panel.top + RadioGroup2->Bounds().top;
    const int32_t bottom = panel.top + Button1->Bounds().top - 3;
    form_->ShowNotice(text, {panel.left + Margin, top, PanelWidth - 2 * Margin, bottom - top});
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

// At log-off and shut-down the window agrees to end and the close sequence does not run, so the
// settings file keeps its previous content.
void TForm1::SessionEnding() {
    sessionEnding_ = true;
}

// Every close request (End, the close box, the window menu, the keyboard) comes here. When the
// settings cannot be stored the window stays open; the error box then offers to close anyway.
//
// While Print hands a job over, the settings are stored at once, and the window closes (storing
// them again) when the hand-over has ended and its outcome has been shown. While a save or a
// copy runs, the user is asked whether to stop it; the window then closes once it has stopped.
bool TForm1::CloseQuery() {
    if (work_ != nullptr) {
        // A save or a copy runs: the window closes once it has stopped, when the user wants
        // that (at the end of the session, without asking).
        if (sessionEnding_ || toolkit_.Confirm(closeQuestion_)) {
            work_->Cancel();
            closeWhenPrinted_ = true;
        }
        return false;
    }
    if (sessionEnding_) {
        return true;
    }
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
