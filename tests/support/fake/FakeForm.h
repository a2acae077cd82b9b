// SPDX-License-Identifier: MIT
// The program's window without a window system: it keeps the controls the program made, in
// their order, and records every drawing, notice and close, so that a test can click through
// TForm1's sequences and read what the user would have seen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeControls.h"
#include "RecordingSurface.h"
#include "ui/Form.h"

namespace vrin::test {

struct Notice {
    std::string text;
    ui::Rect area;
};

class FakeForm : public ui::Form {
  public:
    // What the window system adds around the client area.
    static constexpr ui::Size Frame{8, 27};

    explicit FakeForm(ui::FormEvents& events) : events_(events) {}

    void SetCaption(const std::string& text) override { caption = text; }
    ui::Panel& AddPanel(ui::Panel* parent, const ui::Rect& bounds, ui::Bevel outer, ui::Bevel inner,
                        const std::string& caption) override;
    ui::Button& AddButton(ui::Panel& parent, const ui::Rect& bounds, const std::string& caption,
                          std::function<void()> command) override;
    ui::SpinEntry& AddSpinEntry(ui::Panel& parent, const ui::Rect& bounds,
                                SpinSetting& setting) override;
    ui::RadioGroup& AddRadioGroup(ui::Panel& parent, const ui::Rect& bounds, ChoiceSetting& setting,
                                  int32_t itemHeight) override;
    void SetTabOrder(const std::vector<ui::Control*>& stops) override { tabOrder = stops; }
    void FocusControl(ui::Control&) override {}

    int32_t ClientWidth() const override { return outer_.width - Frame.width; }
    int32_t ClientHeight() const override { return outer_.height - Frame.height; }
    ui::Size OuterSize() const override { return outer_; }
    void SetOuterSize(const ui::Size& size) override;
    bool Visible() const override { return visible_; }
    void Show() override { visible_ = true; }
    // Asks the program, as the close box does; the window closes where it agrees.
    void Close() override;

    Surface& DrawingSurface() override { return surface; }
    void BeginDrawing(int32_t width, int32_t height) override;
    void EndDrawing() override {}
    void ShowNotice(const std::string& text, const ui::Rect& area) override {
        notices.push_back({text, area});
    }
    ui::MenuItem& AddMenuItem(const std::string& caption, const std::string& shortcut,
                              std::function<void()> command, bool startsGroup) override;
    // Long work: ShowWork records its caption and keeps its Cancel until EndWork.
    void ShowWork(const std::string& text, const ui::Rect& area,
                  std::function<void()> cancel) override;
    void SetWorkDone(double) override {}
    void EndWork() override { cancelWork = nullptr; }
    // Records where the strip of the work shown is moved.
    void PlaceWork(const ui::Rect& area) override {
        if (cancelWork) {
            workPlaces.push_back(area);
        }
    }
    // Runs `duringWork` once (what the user does while the work runs), waits for the work, and
    // then runs `afterWork` once (what comes just as it ends).
    bool TakeEventsUntil(const std::function<bool()>& finished) override;

    // The button or the menu item of that caption; throws where there is none.
    FakeButton& ButtonNamed(const std::string& caption);
    FakeMenuItem& MenuItemNamed(const std::string& caption);

    std::string caption;
    std::vector<ui::Control*> tabOrder;
    std::vector<std::unique_ptr<ui::Control>> controls;
    std::vector<std::unique_ptr<FakeMenuItem>> menu;
    // The window's one surface, whose pen state carries over from one drawing to the next; its
    // calls are those of the latest drawing.
    RecordingSurface surface;
    // Every drawing begun: its size, and whether the window was shown then.
    struct Drawing {
        ui::Size size;
        bool whileVisible;
    };
    std::vector<Drawing> drawings;
    std::vector<Notice> notices;
    bool closed = false;
    struct Work {
        std::string caption;
        ui::Rect area;
    };
    std::vector<Work> works;
    std::vector<ui::Rect> workPlaces;
    // The Cancel button of the work shown; empty while none runs.
    std::function<void()> cancelWork;
    std::function<void()> duringWork;
    std::function<void()> afterWork;

  private:
    ui::FormEvents& events_;
    ui::Size outer_{200, 100};
    bool visible_ = false;
};

} // namespace vrin::test
