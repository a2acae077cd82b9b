// SPDX-License-Identifier: MIT
// The controls of the fake window: each keeps what the program set on it, and a button or a menu
// item runs its command when a test clicks it, as a real one does.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "flake/ChoiceSetting.h"
#include "flake/SpinSetting.h"
#include "ui/Controls.h"
#include "ui/Menu.h"

namespace vrin::test {

template <class Base> class FakeControl : public Base {
  public:
    void SetBounds(const ui::Rect& bounds) override { bounds_ = bounds; }
    ui::Rect Bounds() const override { return bounds_; }
    void SetHint(const std::string& text) override { hint = text; }
    void SetAccessibleName(const std::string& name) override { accessibleName = name; }

    std::string hint;
    std::string accessibleName;

  private:
    ui::Rect bounds_;
};

class FakePanel : public FakeControl<ui::Panel> {
  public:
    explicit FakePanel(std::string caption) : caption(std::move(caption)) {}
    const std::string caption;
};

class FakeButton : public FakeControl<ui::Button> {
  public:
    FakeButton(std::string caption, std::function<void()> command)
        : caption(std::move(caption)), command_(std::move(command)) {}
    void Click() { command_(); }
    const std::string caption;

  private:
    std::function<void()> command_;
};

class FakeSpinEntry : public FakeControl<ui::SpinEntry> {
  public:
    explicit FakeSpinEntry(SpinSetting& setting) : setting(setting) {}
    SpinSetting& setting;
};

class FakeRadioGroup : public FakeControl<ui::RadioGroup> {
  public:
    explicit FakeRadioGroup(ChoiceSetting& setting) : setting(setting) {}
    ChoiceSetting& setting;
};

// A disabled item runs nothing, from the menu or from its shortcut.
class FakeMenuItem : public ui::MenuItem {
  public:
    FakeMenuItem(std::string caption, std::string shortcut, std::function<void()> command,
                 bool startsGroup)
        : caption(std::move(caption)), shortcut(std::move(shortcut)), startsGroup(startsGroup),
          command_(std::move(command)) {}
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    bool Enabled() const override { return enabled_; }
    // True where the item was enabled and its command ran.
    bool Choose() {
        if (!enabled_) {
            return false;
        }
        command_();
        return true;
    }

    const std::string caption;
    const std::string shortcut;
    const bool startsGroup;

  private:
    std::function<void()> command_;
    bool enabled_ = true;
};

} // namespace vrin::test
