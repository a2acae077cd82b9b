// SPDX-License-Identifier: MIT
// The program's real window on the Qt backend, made as the program makes it, with one named view
// of its controls, so that a test reads `form.controls.end` rather than the layout's numbers.
#pragma once

#include <QPushButton>

#include <memory>

#include "app/TForm1.h"
#include "qt/BevelPanel.h"
#include "qt/QtForm.h"
#include "qt/QtToolkit.h"
#include "qt/RadioGroup.h"
#include "qt/SpinEntry.h"

namespace vrin::test {

// The Qt widgets of the window's controls.
struct WindowControls {
    explicit WindowControls(TForm1& form);

    QtForm* window;
    BevelPanel* panel; // the settings panel at the right
    SpinEntry* turn;
    SpinEntry* color;
    SpinEntry* comb;
    SpinEntry* core;
    RadioGroup* bgColor;
    RadioGroup* bitmapSize;
    RadioGroup* information;
    QPushButton* testDraw;
    QPushButton* saveBitmap;
    QPushButton* print;
    QPushButton* end;
};

// The Qt widget behind one of the window's controls.
QWidget* WidgetOf(vrin::ui::Control* control);

// Makes the window (and runs its start-up) on a toolkit of its own, a QtToolkit where none is
// given; the window closes with it.
class TestForm {
  public:
    explicit TestForm(std::unique_ptr<QtToolkit> toolkit = std::make_unique<QtToolkit>());
    ~TestForm();
    TestForm(const TestForm&) = delete;
    TestForm& operator=(const TestForm&) = delete;

    TForm1& form() { return *form_; }
    TForm1* operator->() { return form_.get(); }
    QtForm& window() { return *controls_->window; }
    const WindowControls& controls() const { return *controls_; }
    QtToolkit& toolkit() { return *toolkit_; }

  private:
    std::unique_ptr<QtToolkit> toolkit_;
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<WindowControls> controls_;
};

} // namespace vrin::test
