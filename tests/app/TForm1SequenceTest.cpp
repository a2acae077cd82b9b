// SPDX-License-Identifier: MIT
// TForm1's sequences on the recording fake backend, without a display: start-up, the history,
// typed flake numbers, Save Bitmap and Save As, Print with a close while the job is handed
// over, and a close whose settings cannot be stored. The same tests run in the Windows build.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FakeToolkit.h"
#include "app/TForm1.h"
#include "base/Errors.h"

namespace vrin::test {
namespace {

namespace fs = std::filesystem;

// A fresh folder that is the working folder for the life of the object, where the program keeps
// its settings file and its bitmaps.
class ScratchFolder {
  public:
    ScratchFolder() : previous_(fs::current_path()) {
        std::random_device entropy;
        path_ = fs::temp_directory_path() / ("vrin-sequence-" + std::to_string(entropy()));
        fs::create_directories(path_);
        fs::current_path(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::current_path(previous_, ignored);
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return path_; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    fs::path previous_;
    fs::path path_;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TForm1Sequence : public ::testing::Test {
  protected:
    // The program as its main starts it: the window made (FormCreate draws while it is hidden),
    // then shown.
    void Start() {
        form = std::make_unique<TForm1>(toolkit);
        window().Show();
    }
    FakeForm& window() { return *toolkit.form; }
    void Click(const char* caption) { window().ButtonNamed(caption).Click(); }
    bool Choose(const char* item) { return window().MenuItemNamed(item).Choose(); }
    bool Enabled(const char* item) { return window().MenuItemNamed(item).Enabled(); }
    std::string Number() const { return form->CurrentFlakeNumber(); }

    ScratchFolder folder;
    FakeToolkit toolkit;
    std::unique_ptr<TForm1> form;
};

TEST_F(TForm1Sequence, StartsWithTheDefaultsStoredAndDrawsWhileHidden) {
    Start();
    EXPECT_EQ(window().caption, "Vrin");
    EXPECT_EQ(window().OuterSize(), (ui::Size{640, 480}));
    // Stored before the Comb rule first runs, with Core at its default; the rule then gives 3.
    EXPECT_EQ(ReadFile(folder.path() / "VrinF.ini"), "0\r\n150\r\n100\r\n7\r\n1\r\n1\r\n0\r\n");
    EXPECT_EQ(form->Settings().Core.GetValue(), 3);
    ASSERT_EQ(window().drawings.size(), 1u);
    EXPECT_FALSE(window().drawings[0].whileVisible);
    EXPECT_EQ(window().drawings[0].size, (ui::Size{632, 453}));
    EXPECT_EQ(Drawn, 1);
    EXPECT_TRUE(toolkit.errors.empty());
    EXPECT_EQ(window().tabOrder.size(), 11u);

    std::vector<std::string> menu;
    for (const auto& item : window().menu) {
        menu.push_back(item->caption + (item->startsGroup ? " |" : "") + " " + item->shortcut);
    }
    EXPECT_EQ(menu, (std::vector<std::string>{"Save As... Ctrl+Shift+S", "Copy Image Ctrl+Shift+C",
                                              "Back | Alt+Left", "Forward Alt+Right",
                                              "Flake Number... | Ctrl+L", "Print... Ctrl+Shift+P",
                                              "About Vrin | F1"}));
}

TEST_F(TForm1Sequence, ASettingsFileIsLoadedAndTheCombRuleRuns) {
    std::ofstream(folder.path() / "VrinF.ini", std::ios::binary)
        << "17\r\n200\r\n60\r\n9\r\n2\r\n0\r\n1\r\n";
    Start();
    const FlakeSettings& settings = form->Settings();
    EXPECT_EQ(settings.Turn.GetValue(), 17);
    EXPECT_EQ(settings.Color.GetValue(), 200);
    EXPECT_EQ(settings.Comb.GetValue(), 60);
    EXPECT_EQ(settings.BitmapSize.ItemIndex(), 2);
    EXPECT_EQ(settings.Information.ItemIndex(), 1);
    EXPECT_TRUE(toolkit.errors.empty());
}

// Steps from the shown window: T a Test Draw, B Back, F Forward. `shows` is the Test Draw (from
// 1) whose flake the window shows at the end.
struct HistoryCase {
    const char* name;
    const char* steps;
    int shows;
    bool back;
    bool forward;
};

void PrintTo(const HistoryCase& c, std::ostream* out) {
    *out << c.steps;
}

class HistorySequence : public TForm1Sequence, public ::testing::WithParamInterface<HistoryCase> {};

TEST_P(HistorySequence, BackAndForwardStepThroughTheFlakesShown) {
    const HistoryCase& c = GetParam();
    Start();
    std::vector<std::string> drawn;
    for (const char* step = c.steps; *step != '\0'; ++step) {
        switch (*step) {
        case 'T':
            Click("Test Draw");
            drawn.push_back(Number());
            break;
        case 'B':
            Choose("Back");
            break;
        case 'F':
            Choose("Forward");
            break;
        default:
            FAIL() << "unknown step " << *step;
        }
    }
    ASSERT_GE(c.shows, 1);
    ASSERT_LE(static_cast<size_t>(c.shows), drawn.size());
    EXPECT_EQ(Number(), drawn[static_cast<size_t>(c.shows - 1)]);
    EXPECT_EQ(Enabled("Back"), c.back);
    EXPECT_EQ(Enabled("Forward"), c.forward);
    EXPECT_TRUE(toolkit.errors.empty());
}

const HistoryCase HistoryCases[] = {
    {"OneDrawHasNothingBehindIt", "T", 1, false, false},
    {"BackShowsTheDrawBefore", "TTB", 1, false, true},
    {"ForwardComesBack", "TTTBBF", 2, true, true},
    {"BackStopsAtTheFirst", "TTBBB", 1, false, true},
    {"ANewDrawDropsWhatLayAhead", "TTTBBT", 4, true, false},
    {"BackAfterTheNewDrawSkipsTheDropped", "TTTBBTB", 1, false, true},
};

INSTANTIATE_TEST_SUITE_P(Steps, HistorySequence, ::testing::ValuesIn(HistoryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TForm1Sequence, ATypedNumberDrawsItsFlakeAfterTheCurrentOne) {
    Start();
    Click("Test Draw");
    const std::string first = Number();
    Click("Test Draw");
    const std::string second = Number();
    ASSERT_NE(first, second);

    toolkit.dialogs.flakeNumberAnswers.push_back(first);
    ASSERT_TRUE(Choose("Flake Number..."));
    EXPECT_EQ(toolkit.dialogs.flakeNumbersShown.back(), second);
    EXPECT_EQ(Number(), first);
    EXPECT_TRUE(toolkit.errors.empty());
    // The typed flake follows the second: Back goes to the second.
    Choose("Back");
    EXPECT_EQ(Number(), second);
}

// Refused inside the dialog, which stays open: cancelled then, nothing has changed; a good
// number typed after the refusal is drawn.
TEST_F(TForm1Sequence, ANumberThatCannotBeReadIsRefusedInTheDialog) {
    Start();
    Click("Test Draw");
    const std::string shown = Number();
    const size_t drawings = window().drawings.size();
    toolkit.dialogs.flakeNumberAnswers = {"not a number", ""};
    Choose("Flake Number...");
    ASSERT_EQ(toolkit.dialogs.numberFaults.size(), 2u);
    EXPECT_FALSE(toolkit.dialogs.numberFaults[0].message.empty());
    EXPECT_FALSE(toolkit.dialogs.numberFaults[1].message.empty());
    EXPECT_EQ(Number(), shown);
    EXPECT_EQ(window().drawings.size(), drawings);
    EXPECT_FALSE(Enabled("Back"));
    EXPECT_TRUE(toolkit.errors.empty());

    Click("Test Draw");
    const std::string other = Number();
    toolkit.dialogs.flakeNumberAnswers = {"0-0", shown};
    Choose("Flake Number...");
    EXPECT_EQ(toolkit.dialogs.numberFaults.size(), 3u);
    EXPECT_EQ(Number(), shown);
    Choose("Back");
    EXPECT_EQ(Number(), other);
}

// Before the window has shown a flake, the dialog and the About box name no number.
TEST_F(TForm1Sequence, NoNumberIsNamedBeforeAFlakeIsShown) {
    Start();
    Choose("Flake Number...");
    Choose("About Vrin");
    Click("Test Draw");
    Choose("Flake Number...");
    Choose("About Vrin");
    ASSERT_EQ(toolkit.dialogs.flakeNumbersShown.size(), 2u);
    EXPECT_EQ(toolkit.dialogs.flakeNumbersShown[0], "");
    EXPECT_EQ(toolkit.dialogs.flakeNumbersShown[1], Number());
    ASSERT_EQ(toolkit.dialogs.aboutTexts.size(), 2u);
    EXPECT_EQ(toolkit.dialogs.aboutTexts[0].find(Number()), std::string::npos);
    EXPECT_NE(toolkit.dialogs.aboutTexts[1].find(Number()), std::string::npos);
}

TEST_F(TForm1Sequence, SaveBitmapWritesTheNextNumberedFileAndSaysNothing) {
    Start();
    Click("Save Bitmap");
    Click("Save Bitmap");
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"Vrin001.Bmp", "Vrin002.Bmp", "VrinF.ini"}));
    // 640 x 480 at 24 bits a pixel, rows of whole 4-byte words, and the 54-byte headers.
    EXPECT_EQ(fs::file_size(folder.path() / "Vrin002.Bmp"), 54u + 640u * 3u * 480u);
    EXPECT_TRUE(window().notices.empty());
    EXPECT_TRUE(toolkit.errors.empty());
}

TEST_F(TForm1Sequence, SaveAsWritesTheSizeAskedAndNamesTheFile) {
    Start();
    ui::SaveAsRequest request;
    request.path = (folder.path() / "kept.bmp").string();
    request.format = ui::SaveFormat::Bmp;
    request.width = 37;
    request.height = 21;
    toolkit.dialogs.saveAsAnswers.push_back(request);
    ASSERT_TRUE(Choose("Save As..."));
    EXPECT_EQ(toolkit.dialogs.saveAsOffered.back().width, 640);
    EXPECT_EQ(toolkit.dialogs.saveAsOffered.back().height, 480);
    // Rows of 37 * 3 = 111 bytes padded to 112.
    EXPECT_EQ(fs::file_size(request.path), 54u + 112u * 21u);
    ASSERT_EQ(window().notices.size(), 1u);
    EXPECT_EQ(window().notices[0].text, "Saved kept.bmp\nin " + folder.path().string());
    EXPECT_TRUE(toolkit.errors.empty());

    // Cancelled: no file, no notice.
    ASSERT_TRUE(Choose("Save As..."));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"VrinF.ini", "kept.bmp"}));
    EXPECT_EQ(window().notices.size(), 1u);
}

// A BMP larger than the format holds is refused in the error box before its image is made (the
// fake's image would take 4.8 GB here), and nothing is written.
TEST_F(TForm1Sequence, SaveAsOfABmpBeyondTheFormatIsRefusedBeforeItIsDrawn) {
    Start();
    ui::SaveAsRequest request;
    request.path = (folder.path() / "huge.bmp").string();
    request.format = ui::SaveFormat::Bmp;
    request.width = 40000;
    request.height = 40000;
    toolkit.dialogs.saveAsAnswers.push_back(request);
    ASSERT_TRUE(Choose("Save As..."));
    ASSERT_EQ(toolkit.errors.size(), 1u);
    EXPECT_NE(toolkit.errors[0].text.find("A BMP file holds at most 4294967295 bytes (4.0 GB), "
                                          "and 40000 x 40000 pixels at 24 bits per pixel take "
                                          "4800000054 bytes (4.5 GB)"),
              std::string::npos)
        << toolkit.errors[0].text;
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"VrinF.ini"}));
    EXPECT_TRUE(window().notices.empty());
}

// An image that needs more memory than any machine has is refused in the error box, saying how
// much it needs, before its image is asked for; nothing is written.
TEST_F(TForm1Sequence, SaveAsOfAnImageBeyondTheMemoryIsRefusedBeforeItIsDrawn) {
    Start();
    ui::SaveAsRequest request;
    request.path = (folder.path() / "huge.png").string();
    request.format = ui::SaveFormat::Png;
    request.width = ui::MaxSaveSide;
    request.height = ui::MaxSaveSide;
    toolkit.dialogs.saveAsAnswers.push_back(request);
    ASSERT_TRUE(Choose("Save As..."));
    ASSERT_EQ(toolkit.errors.size(), 1u);
    EXPECT_NE(toolkit.errors[0].text.find("The image of 1048576 x 1048576 pixels needs 5.0 TB of "
                                          "memory, and "),
              std::string::npos)
        << toolkit.errors[0].text;
    EXPECT_NE(toolkit.errors[0].text.find(": choose a smaller size"), std::string::npos)
        << toolkit.errors[0].text;
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"VrinF.ini"}));
    EXPECT_TRUE(window().notices.empty());
}

// What the Save As dialog offers: "#" stands for the flake number shown.
struct OfferCase {
    const char* name;
    // Files made in the working folder first.
    std::vector<const char*> files;
    // A first Save As, answered with this name in the folder "kept" (none: not answered, or
    // nothing asked where `firstFormat` is empty).
    const char* firstName;
    const char* firstFormat;
    int32_t firstWidth;
    int32_t firstHeight;
    bool firstTransparent;
    // What the next Save As offers.
    const char* folder; // "" for the working folder
    const char* offeredName;
    ui::SaveFormat format;
    int32_t width;
    int32_t height;
    bool transparent;
};

void PrintTo(const OfferCase& c, std::ostream* out) {
    *out << c.name;
}

class OfferSequence : public TForm1Sequence, public ::testing::WithParamInterface<OfferCase> {};

std::string WithNumber(const std::string& text, const std::string& number) {
    std::string out = text;
    if (const size_t at = out.find('#'); at != std::string::npos) {
        out.replace(at, 1, number);
    }
    return out;
}

TEST_P(OfferSequence, SaveAsOffersTheLastChoicesAndAFreeName) {
    const OfferCase& c = GetParam();
    Start();
    Click("Test Draw");
    const std::string number = Number();
    for (const char* file : c.files) {
        std::ofstream(folder.path() / WithNumber(file, number)) << "taken";
    }
    if (c.firstFormat != nullptr) {
        fs::create_directory(folder.path() / "kept");
        if (c.firstName != nullptr) {
            ui::SaveAsRequest first;
            first.path = (folder.path() / "kept" / WithNumber(c.firstName, number)).string();
            first.format = *ui::SaveFormatByName(c.firstFormat);
            first.width = c.firstWidth;
            first.height = c.firstHeight;
            first.transparent = c.firstTransparent;
            toolkit.dialogs.saveAsAnswers.push_back(first);
        }
        ASSERT_TRUE(Choose("Save As..."));
        if (c.firstName != nullptr) {
            ASSERT_TRUE(fs::exists(folder.path() / "kept" / WithNumber(c.firstName, number)));
        }
    }
    ASSERT_TRUE(Choose("Save As..."));
    ASSERT_FALSE(toolkit.dialogs.saveAsOffered.empty());
    const ui::SaveAsOffer& offer = toolkit.dialogs.saveAsOffered.back();
    const fs::path offeredFolder = *c.folder == '\0' ? folder.path() : folder.path() / c.folder;
    EXPECT_TRUE(fs::equivalent(fs::u8path(offer.folder), offeredFolder)) << offer.folder;
    EXPECT_EQ(offer.name, WithNumber(c.offeredName, number));
    EXPECT_EQ(offer.format, c.format);
    EXPECT_EQ(offer.width, c.width);
    EXPECT_EQ(offer.height, c.height);
    EXPECT_EQ(offer.transparent, c.transparent);
    EXPECT_TRUE(toolkit.errors.empty());

    // Nothing of it is kept in the settings file, nor anywhere in the working folder.
    Click("End");
    EXPECT_TRUE(window().closed);
    EXPECT_EQ(ReadFile(folder.path() / "VrinF.ini"), "0\r\n150\r\n100\r\n3\r\n1\r\n1\r\n0\r\n");
    EXPECT_EQ(folder.Names().size(), 1u + c.files.size() + (c.firstFormat != nullptr ? 1u : 0u));
}

const OfferCase OfferCases[] = {
    {"FirstTheNumberInTheWorkingFolder",
     {},
     nullptr,
     nullptr,
     0,
     0,
     false,
     "",
     "#.png",
     ui::SaveFormat::Png,
     640,
     480,
     false},
    {"ATakenNumberGivesTheNextFreeName",
     {"#.png", "Vrin001.png", "Vrin003.png"},
     nullptr,
     nullptr,
     0,
     0,
     false,
     "",
     "Vrin002.png",
     ui::SaveFormat::Png,
     640,
     480,
     false},
    {"TheLastChoicesAgain",
     {},
     "a.svg",
     "svg",
     300,
     200,
     true,
     "kept",
     "#.svg",
     ui::SaveFormat::Svg,
     300,
     200,
     true},
    {"TheSavedNumberIsNotOfferedAgain",
     {},
     "#.pdf",
     "pdf",
     100,
     90,
     false,
     "kept",
     "Vrin001.pdf",
     ui::SaveFormat::Pdf,
     100,
     90,
     false},
    {"ABitmapTooIsOfferedAgain",
     {},
     "b.bmp",
     "bmp",
     17,
     4000,
     false,
     "kept",
     "#.bmp",
     ui::SaveFormat::Bmp,
     17,
     4000,
     false},
    {"ACancelledDialogChangesNothing",
     {},
     nullptr,
     "png",
     0,
     0,
     false,
     "",
     "#.png",
     ui::SaveFormat::Png,
     640,
     480,
     false},
};

INSTANTIATE_TEST_SUITE_P(Offers, OfferSequence, ::testing::ValuesIn(OfferCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Copy Image draws off the window's thread, in the drawing area's progress strip, at the BitMap
// Size (640 x 480 where none is chosen), and puts the shown flake with its number on the
// clipboard.
TEST_F(TForm1Sequence, CopyImageRunsAsLongWorkAndFillsTheClipboard) {
    Start();
    Click("Test Draw");
    form->Settings().BitmapSize.SetItemIndex(0);
    ASSERT_TRUE(Choose("Copy Image"));
    form->Settings().BitmapSize.SetItemIndex(-1);
    ASSERT_TRUE(Choose("Copy Image"));
    ASSERT_EQ(window().works.size(), 2u);
    EXPECT_EQ(window().works[0].caption, "Copying the image");
    EXPECT_EQ(window().works[0].area, (ui::Rect{0, 0, window().ClientWidth() - TForm1::PanelWidth,
                                                window().ClientHeight()}));
    ASSERT_EQ(toolkit.dialogs.copies.size(), 2u);
    EXPECT_EQ(toolkit.dialogs.copies[0].size, (ui::Size{320, 240}));
    EXPECT_EQ(toolkit.dialogs.copies[1].size, (ui::Size{640, 480}));
    EXPECT_NE(toolkit.dialogs.copies[1].svg.find("<dc:identifier>" + Number() + "<"),
              std::string::npos);
    EXPECT_FALSE(window().cancelWork);
    EXPECT_TRUE(toolkit.errors.empty());
}

// What the user does while a Save As or a Copy Image runs. The work is held at the making of its
// image until that has been done, so that it always comes in time; "late" comes as the work ends.
struct WorkCase {
    const char* name;
    const char* command;
    // "cancel", "late cancel", "close", "close refused" or "clicks".
    const char* action;
    // The file or the clipboard entry is made, whole; else nothing is.
    bool kept;
    bool closes;
};

void PrintTo(const WorkCase& c, std::ostream* out) {
    *out << c.command << ": " << c.action;
}

class WorkSequence : public TForm1Sequence, public ::testing::WithParamInterface<WorkCase> {};

TEST_P(WorkSequence, WhatComesDuringTheWorkIsNeitherLostNorQueued) {
    const WorkCase& c = GetParam();
    const std::string action = c.action;
    const bool saving = std::string(c.command) == "Save As...";
    Start();
    Click("Test Draw");
    Click("Test Draw");
    const std::string number = Number();
    const size_t drawings = window().drawings.size();
    const fs::path path = folder.path() / "kept.bmp";
    ui::SaveAsRequest request;
    request.path = path.string();
    request.format = ui::SaveFormat::Bmp;
    request.width = 37;
    request.height = 21;
    toolkit.dialogs.saveAsAnswers = {request, request};
    toolkit.confirmAnswers = {action != "close refused"};

    std::promise<void> acted;
    std::shared_future<void> done = acted.get_future().share();
    toolkit.whileImageIsMade = [done] { done.wait_for(std::chrono::minutes(2)); };
    window().duringWork = [&] {
        if (action == "cancel") {
            window().cancelWork();
        } else if (action == "close" || action == "close refused") {
            window().Close();
        } else if (action == "clicks") {
            Click("Test Draw");
            Choose("Back");
            Choose("Save As...");
            Choose("Copy Image");
            Click("End");
        }
        acted.set_value();
    };
    if (action == "late cancel") {
        window().afterWork = [&] { window().cancelWork(); };
    }
    ASSERT_TRUE(Choose(c.command));

    EXPECT_EQ(window().works.size(), 1u);
    EXPECT_FALSE(window().cancelWork);
    EXPECT_EQ(window().drawings.size(), drawings);
    EXPECT_EQ(Number(), number);
    EXPECT_EQ(toolkit.dialogs.saveAsOffered.size(), saving ? 1u : 0u);
    EXPECT_EQ(window().closed, c.closes);
    if (action == "close" || action == "close refused") {
        EXPECT_EQ(
            toolkit.confirmations,
            std::vector<std::string>{saving ? "A save is still running. Stop it and close Vrin?"
                                            : "A copy is still running. Stop it and close Vrin?"});
    } else {
        EXPECT_TRUE(toolkit.confirmations.empty());
    }
    if (saving) {
        EXPECT_EQ(fs::exists(path), c.kept);
        if (c.kept) {
            EXPECT_EQ(fs::file_size(path), 54u + 112u * 21u);
        }
        EXPECT_EQ(folder.Names().size(), c.kept ? 2u : 1u);
        EXPECT_EQ(window().notices.size(), c.kept ? 1u : 0u);
    } else {
        EXPECT_EQ(toolkit.dialogs.copies.size(), c.kept ? 1u : 0u);
    }
    EXPECT_TRUE(toolkit.errors.empty());
}

const WorkCase WorkCases[] = {
    {"SaveCancelled", "Save As...", "cancel", false, false},
    {"SaveCancelledLate", "Save As...", "late cancel", true, false},
    {"SaveStoppedByAClose", "Save As...", "close", false, true},
    {"SaveGoesOnWhenTheCloseIsRefused", "Save As...", "close refused", true, false},
    {"ClicksDuringASaveAreDropped", "Save As...", "clicks", true, false},
    {"CopyCancelled", "Copy Image", "cancel", false, false},
    {"CopyCancelledLate", "Copy Image", "late cancel", true, false},
    {"CopyStoppedByAClose", "Copy Image", "close", false, true},
    {"CopyGoesOnWhenTheCloseIsRefused", "Copy Image", "close refused", true, false},
    {"ClicksDuringACopyAreDropped", "Copy Image", "clicks", true, false},
};

INSTANTIATE_TEST_SUITE_P(Actions, WorkSequence, ::testing::ValuesIn(WorkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A resize while the work runs moves its strip to the bottom of the new drawing area; one after
// the work moves nothing.
TEST_F(TForm1Sequence, TheWorkStripFollowsTheDrawingAreaWhenTheWindowIsResized) {
    Start();
    Click("Test Draw");
    ui::SaveAsRequest request;
    request.path = (folder.path() / "kept.bmp").string();
    request.format = ui::SaveFormat::Bmp;
    request.width = 37;
    request.height = 21;
    toolkit.dialogs.saveAsAnswers.push_back(request);
    std::promise<void> resized;
    std::shared_future<void> done = resized.get_future().share();
    toolkit.whileImageIsMade = [done] { done.wait_for(std::chrono::minutes(2)); };
    window().duringWork = [&] {
        window().SetOuterSize({908, 627});
        resized.set_value();
    };
    ASSERT_TRUE(Choose("Save As..."));
    ASSERT_EQ(window().works.size(), 1u);
    // 640 x 480 outside: the client area is 632 x 453.
    EXPECT_EQ(window().works[0].area, (ui::Rect{0, 0, 632 - TForm1::PanelWidth, 453}));
    EXPECT_EQ(window().workPlaces, (std::vector<ui::Rect>{{0, 0, 900 - TForm1::PanelWidth, 600}}));
    window().SetOuterSize({700, 500});
    EXPECT_EQ(window().workPlaces.size(), 1u);
    EXPECT_TRUE(fs::exists(request.path));
}

TEST_F(TForm1Sequence, PrintAsksFirstAndPrintsOneLandscapePage) {
    Start();
    toolkit.confirmAnswers = {false, true};
    Click("Print");
    EXPECT_TRUE(toolkit.printer.jobs.empty());
    Click("Print");
    EXPECT_EQ(toolkit.confirmations, (std::vector<std::string>{"Print OK", "Print OK"}));
    ASSERT_EQ(toolkit.printer.jobs.size(), 1u);
    EXPECT_EQ(toolkit.printer.jobs[0].orientation, ui::Orientation::Landscape);
    EXPECT_FALSE(toolkit.printer.jobs[0].page.empty());
    EXPECT_TRUE(toolkit.errors.empty());
}

TEST_F(TForm1Sequence, AFailedPrintIsShownAndTheNextOneWorks) {
    Start();
    toolkit.printer.failNextHandOver = PrinterError::Kind::JobRefused;
    Click("Print");
    ASSERT_EQ(toolkit.errors.size(), 1u);
    EXPECT_FALSE(toolkit.errors[0].offeredCloseWithoutSaving);
    EXPECT_TRUE(toolkit.printer.jobs.empty());
    Click("Print");
    EXPECT_EQ(toolkit.printer.jobs.size(), 1u);
    EXPECT_EQ(toolkit.errors.size(), 1u);
}

// A second Print while the first job is handed over is refused with the printer's own text, and
// the first job prints.
TEST_F(TForm1Sequence, APrintDuringTheHandOverIsRefusedAndTheJobPrints) {
    Start();
    bool printingDuringHandOver = false;
    toolkit.printer.duringHandOver = [&] {
        printingDuringHandOver = toolkit.printer.Printing();
        Click("Print");
    };
    Click("Print");
    EXPECT_TRUE(printingDuringHandOver);
    ASSERT_EQ(toolkit.errors.size(), 1u);
    EXPECT_EQ(toolkit.errors[0].text, "Printing in progress.");
    ASSERT_EQ(toolkit.printer.jobs.size(), 1u);
    EXPECT_EQ(toolkit.printer.jobs[0].title, "Vrin000");
    EXPECT_FALSE(toolkit.printer.Printing());
    Click("Print");
    EXPECT_EQ(toolkit.printer.jobs.size(), 2u);
    EXPECT_EQ(toolkit.errors.size(), 1u);
}

// A close asked for while the job is handed over stores the settings at once and closes the
// window when the hand-over has ended, the job printed.
TEST_F(TForm1Sequence, ACloseDuringPrintWaitsForTheJob) {
    Start();
    form->Settings().Turn.SetValue(42);
    bool closedDuringHandOver = true;
    std::string storedDuringHandOver;
    toolkit.printer.duringHandOver = [&] {
        window().Close();
        closedDuringHandOver = window().closed;
        storedDuringHandOver = ReadFile(folder.path() / "VrinF.ini");
    };
    Click("Print");
    EXPECT_FALSE(closedDuringHandOver);
    EXPECT_EQ(storedDuringHandOver.substr(0, 4), "42\r\n");
    EXPECT_EQ(toolkit.printer.jobs.size(), 1u);
    EXPECT_TRUE(window().closed);
    EXPECT_TRUE(toolkit.errors.empty());
}

// The settings file's name taken by a folder: the close cannot store them, the error box offers
// to close without saving, and only that choice closes the window.
TEST_F(TForm1Sequence, ACloseThatCannotStoreTheSettingsAsksFirst) {
    Start();
    fs::remove(folder.path() / "VrinF.ini");
    fs::create_directory(folder.path() / "VrinF.ini");
    toolkit.errorBoxAnswers = {ui::ErrorBoxChoice::Ok, ui::ErrorBoxChoice::CloseWithoutSaving};
    Click("End");
    ASSERT_EQ(toolkit.errors.size(), 1u);
    EXPECT_TRUE(toolkit.errors[0].offeredCloseWithoutSaving);
    EXPECT_FALSE(window().closed);
    Click("End");
    EXPECT_EQ(toolkit.errors.size(), 2u);
    EXPECT_TRUE(window().closed);
    EXPECT_TRUE(fs::is_directory(folder.path() / "VrinF.ini"));
}

TEST_F(TForm1Sequence, EndStoresTheSettingsAndCloses) {
    Start();
    Click("End");
    EXPECT_TRUE(window().closed);
    EXPECT_EQ(ReadFile(folder.path() / "VrinF.ini"), "0\r\n150\r\n100\r\n3\r\n1\r\n1\r\n0\r\n");
    // Comb's rule gives Core its new bound.
    form->Settings().Comb.SetValue(200);
    EXPECT_EQ(form->Settings().Core.GetValue(), 7);
    form->Settings().Turn.SetValue(59);
    window().closed = false;
    Click("End");
    EXPECT_EQ(ReadFile(folder.path() / "VrinF.ini"), "59\r\n150\r\n200\r\n7\r\n1\r\n1\r\n0\r\n");
}

} // namespace
} // namespace vrin::test
