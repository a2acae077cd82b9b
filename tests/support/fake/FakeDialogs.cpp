// SPDX-License-Identifier: MIT
#include "FakeDialogs.h"

#include "RecordingSurface.h"

namespace vrin::test {

namespace {

// Plays the user's part in the dialogs from queues filled beforehand. A question that needs an
// answer takes it from the front of its own queue, and an empty queue counts as a cancel. Save As
// offers and the numbers shown are recorded before that, so they can be read after a cancel too.
template <class Answer> std::optional<Answer> Next(std::deque<Answer>& answers) {
    if (answers.empty()) {
        return std::nullopt;
    }
    Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

} // namespace

std::optional<ui::SaveAsRequest> FakeDialogs::AskSaveAs(const ui::SaveAsOffer& offer) {
    saveAsOffered.push_back(offer);
    return Next(saveAsAnswers);
}

std::optional<std::string> FakeDialogs::AskFlakeNumber(const std::string& current,
                                                       const ui::NumberCheck& check) {
    flakeNumbersShown.push_back(current);
    // With "x" and "12" queued and a check that refuses only "x", one fault is recorded and "12"
    // is returned.
    while (std::optional<std::string> typed = Next(flakeNumberAnswers)) {
        const std::optional<ui::NumberFault> fault = check(*typed);
        if (!fault) {
            return typed;
        }
        numberFaults.push_back(*fault);
    }
    return std::nullopt;
}

void FakeDialogs::ShowAbout(const std::string&, const std::string& text) {
    aboutTexts.push_back(text);
}

void FakeDialogs::CopyImage(const raster::ConstPixelView& pixels, const std::string& svg) {
    copies.push_back({{pixels.width, pixels.height}, svg});
}

// The page is drawn once, as a preview would draw it.
bool FakeDialogs::PrintWithDialog(const std::string&, ui::Orientation,
                                  const ui::PageDrawing& draw) {
    // Drawing happens whatever the answer will be, and the recorded calls are dropped on return.
    RecordingSurface page;
    draw(page, 3300, 2550);
    return Next(printAnswers).value_or(false);
}

} // namespace vrin::test
