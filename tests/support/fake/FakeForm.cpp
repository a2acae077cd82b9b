// SPDX-License-Identifier: MIT
#include "FakeForm.h"

#include <stdexcept>
#include <thread>
#include <utility>

namespace vrin::test {

namespace {

// Stands in for a window by calling the program back directly, with no event loop between.
// Controls are sized and owned here in the order they are added, and the caller gets a reference
// to each. A change of size or a close reaches the program's event handler before the call
// returns. Long work is waited for in TakeEventsUntil, with a test's hooks run before and after
// the wait.
template <class Made>
Made& Keep(std::vector<std::unique_ptr<ui::Control>>& controls, std::unique_ptr<Made> control,
           const ui::Rect& bounds) {
    // Taken before the move, which empties the pointer but leaves the object where it is.
    Made& made = *control;
    made.SetBounds(bounds);
    controls.push_back(std::move(control));
    return made;
}

} // namespace

ui::Panel& FakeForm::AddPanel(ui::Panel*, const ui::Rect& bounds, ui::Bevel, ui::Bevel,
                              const std::string& text) {
    return Keep(controls, std::make_unique<FakePanel>(text), bounds);
}

ui::Button& FakeForm::AddButton(ui::Panel&, const ui::Rect& bounds, const std::string& text,
                                std::function<void()> command) {
    return Keep(controls, std::make_unique<FakeButton>(text, std::move(command)), bounds);
}

ui::SpinEntry& FakeForm::AddSpinEntry(ui::Panel&, const ui::Rect& bounds, SpinSetting& setting) {
    return Keep(controls, std::make_unique<FakeSpinEntry>(setting), bounds);
}

ui::RadioGroup& FakeForm::AddRadioGroup(ui::Panel&, const ui::Rect& bounds, ChoiceSetting& setting,
                                        int32_t) {
    return Keep(controls, std::make_unique<FakeRadioGroup>(setting), bounds);
}

void FakeForm::SetOuterSize(const ui::Size& size) {
    const bool changed = !(size == outer_);
    outer_ = size;
    // The new size is stored first, so a handler that asks for it gets the new one. Setting 200 x
    // 100 on a fresh form raises no event, as that is its starting size.
    if (changed) {
        events_.Resized();
    }
}

void FakeForm::Close() {
    // Once closed, the program is not asked again; where it refuses, the window stays open and
    // visible.
    if (!closed && events_.CloseQuery()) {
        closed = true;
        visible_ = false;
    }
}

void FakeForm::BeginDrawing(int32_t width, int32_t height) {
    // Only the records are emptied, so the pen colour carries over.
    surface.calls.clear();
    surface.polylines.clear();
    drawings.push_back({{width, height}, visible_});
}

ui::MenuItem& FakeForm::AddMenuItem(const std::string& text, const std::string& shortcut,
                                    std::function<void()> command, bool startsGroup) {
    menu.push_back(std::make_unique<FakeMenuItem>(text, shortcut, std::move(command), startsGroup));
    return *menu.back();
}

void FakeForm::ShowWork(const std::string& text, const ui::Rect& area,
                        std::function<void()> cancel) {
    works.push_back({text, area});
    cancelWork = std::move(cancel);
}

bool FakeForm::TakeEventsUntil(const std::function<bool()>& finished) {
    if (duringWork) {
        // The hook is emptied before it runs, so it can set a new one or come back into this
        // method without running itself again.
        std::exchange(duringWork, nullptr)();
    }
    while (!finished()) {
        // Gives other threads a chance to finish the work; the wait has no time limit, so the
        // condition has to come true at some point.
        std::this_thread::yield();
    }
    if (afterWork) {
        std::exchange(afterWork, nullptr)();
    }
    return true;
}

FakeButton& FakeForm::ButtonNamed(const std::string& text) {
    for (const auto& control : controls) {
        // Controls of other types fail the cast and are passed over; of two buttons with the same
        // caption, the one added first is returned.
        if (auto* button = dynamic_cast<FakeButton*>(control.get());
            button != nullptr && button->caption == text) {
            return *button;
        }
    }
    throw std::logic_error("no button \"" + text + "\"");
}

FakeMenuItem& FakeForm::MenuItemNamed(const std::string& text) {
    for (const auto& item : menu) {
        if (item->caption == text) {
            return *item;
        }
    }
    throw std::logic_error("no menu item \"" + text + "\"");
}

} // namespace vrin::test
