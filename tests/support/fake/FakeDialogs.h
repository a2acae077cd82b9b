// SPDX-License-Identifier: MIT
// The commands' dialogs of the fake backend: each answers from a queue that the test fills (and
// cancels where the queue is empty), and records what the program showed in it.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/Dialogs.h"

namespace vrin::test {

class FakeDialogs : public ui::CommandDialogs {
  public:
    std::optional<ui::SaveAsRequest> AskSaveAs(const ui::SaveAsOffer& offer) override;
    // Takes the typed answers in turn as a user retyping after a refusal does: the first good
    // one, or nothing (cancelled) once the queue is empty.
    std::optional<std::string> AskFlakeNumber(const std::string& current,
                                              const ui::NumberCheck& check) override;
    void ShowAbout(const std::string& title, const std::string& text) override;
    void CopyImage(const raster::ConstPixelView& pixels, const std::string& svg) override;
    bool PrintWithDialog(const std::string& title, ui::Orientation orientation,
                         const ui::PageDrawing& draw) override;

    std::deque<ui::SaveAsRequest> saveAsAnswers;
    std::deque<std::string> flakeNumberAnswers;
    // True prints; false, or an empty queue, cancels.
    std::deque<bool> printAnswers;

    std::vector<ui::SaveAsOffer> saveAsOffered;
    std::vector<std::string> flakeNumbersShown;
    // What the dialog said of each refused answer.
    std::vector<ui::NumberFault> numberFaults;
    std::vector<std::string> aboutTexts;
    // What each Copy Image put on the clipboard.
    struct Copied {
        ui::Size size;
        std::string svg;
    };
    std::vector<Copied> copies;
};

} // namespace vrin::test
