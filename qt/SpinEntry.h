// SPDX-License-Identifier: MIT
// The spin entry: a one-line entry with two small arrow buttons at its right, bound to one
// SpinSetting. The entry shows the setting's text and forwards the user's input to it:
// - typing: digits, "+", "-", the locale's decimal separator and control characters other than
//   Enter are accepted; anything else, and Enter, is discarded with the system's alert sound;
//   every text that results from an edit (typing, Backspace, cut, paste, undo) goes to SetText,
//   so the setting's rules apply at once; pasted text is not filtered;
// - the Up and Down keys step the setting up and down;
// - the arrow buttons: a left press moves the focus into the entry, a release over the button
//   steps once, holding it repeats 400 ms after the press and then every 100 ms (ui/ArrowRepeat.h);
// - the whole text is selected when the focus enters other than by a left click inside;
// - CorrectOnLeave runs when the focus leaves for another control of the same window, and when a
//   command of the context menu starts while the entry has the focus (ui/SpinEntryPolicy.h).
#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "flake/SpinSetting.h"
#include "qt/QtControl.h"
#include "ui/ArrowRepeat.h"
#include "ui/EntryRules.h"
#include "ui/SpinEntryPolicy.h"

namespace vrin {

// The alert for a refused keystroke: the system's alert sound (QApplication::beep).
void EntryAlert();

// Replaces the alert for a scope, so that tests can count the refused keystrokes.
class ScopedEntryAlert {
  public:
    explicit ScopedEntryAlert(std::function<void()> alert);
    ~ScopedEntryAlert();
    ScopedEntryAlert(const ScopedEntryAlert&) = delete;
    ScopedEntryAlert& operator=(const ScopedEntryAlert&) = delete;

  private:
    std::function<void()> previous_;
};

class SpinLineEdit : public QLineEdit {
  public:
    SpinLineEdit(SpinSetting& setting, QWidget* parent);

    SpinSetting& setting() const { return setting_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    SpinSetting& setting_;
};

// One arrow button. It never takes the focus; `step` runs on a release over the button (the
// button's click) and, while it is held down over the button, 400 ms after the press and every
// 100 ms after that, as ui::ArrowRepeat says, timed by a Qt timer unless a test gives its own.
class SpinArrowButton : public QAbstractButton {
  public:
    static constexpr int RepeatDelayMs = ui::RepeatDelayMs;
    static constexpr int RepeatIntervalMs = ui::RepeatIntervalMs;

    using Direction = ui::StepDirection;
    SpinArrowButton(Direction direction, std::function<void()> step, QWidget* parent);
    ~SpinArrowButton() override;

    Direction direction() const { return direction_; }
    // Times the repeat with `timer` from now on, which calls RepeatTimerFired at each wake-up.
    void SetRepeatTimer(std::unique_ptr<ui::RepeatTimer> timer);
    void RepeatTimerFired();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    Direction direction_;
    std::function<void()> step_;
    std::unique_ptr<ui::RepeatTimer> timer_;
    std::unique_ptr<ui::ArrowRepeat> repeat_;
};

class SpinEntry : public QtControl<QWidget, ui::SpinEntry> {
  public:
    SpinEntry(SpinSetting& setting, QWidget* parent = nullptr);

    SpinSetting& setting() const { return setting_; }
    SpinLineEdit* edit() const { return edit_; }
    SpinArrowButton* upButton() const { return up_; }
    SpinArrowButton* downButton() const { return down_; }
    QWidget* FocusTarget() override;
    bool HoldsFocus(const QWidget* focus) override;
    // The entry and its line edit both carry the name.
    void SetAccessibleName(const std::string& name) override;
    void SetHint(const std::string& text) override;

    static constexpr int FrameWidth = 2;
    static constexpr int ArrowWidth = 12;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void showText();

    SpinSetting& setting_;
    SpinLineEdit* edit_;
    SpinArrowButton* up_;
    SpinArrowButton* down_;
};

} // namespace vrin
