// SPDX-License-Identifier: MIT
#include "TestForm.h"

#include <stdexcept>
#include <utility>

namespace vrin::test {

namespace {

// Builds the program's form on a toolkit and finds the concrete Qt widgets behind its abstract
// controls. The casts are checked at run time, so a layout that no longer matches ends the
// construction with an exception instead of leaving null pointers; a null control ends it in the
// same way.
template <class Widget> Widget* widgetOf(vrin::ui::Control* control) {
    auto* widget = dynamic_cast<Widget*>(control);
    if (widget == nullptr) {
        throw std::logic_error("a control of the window is not the widget the tests expect");
    }
    return widget;
}

} // namespace

QWidget* WidgetOf(vrin::ui::Control* control) {
    return widgetOf<QWidget>(control);
}

WindowControls::WindowControls(TForm1& form)
    : window(&dynamic_cast<QtForm&>(form.Window())), panel(widgetOf<BevelPanel>(form.Panel6)),
      turn(widgetOf<SpinEntry>(form.SpinEdit1)), color(widgetOf<SpinEntry>(form.SpinEdit2)),
      comb(widgetOf<SpinEntry>(form.SpinEdit3)), core(widgetOf<SpinEntry>(form.SpinEdit4)),
      bgColor(widgetOf<RadioGroup>(form.RadioGroup2)),
      bitmapSize(widgetOf<RadioGroup>(form.RadioGroup1)),
      information(widgetOf<RadioGroup>(form.RadioGroup3)),
      testDraw(widgetOf<QPushButton>(form.Button1)),
      saveBitmap(widgetOf<QPushButton>(form.Button2)), print(widgetOf<QPushButton>(form.Button4)),
      end(widgetOf<QPushButton>(form.Button6)) {}

TestForm::TestForm(std::unique_ptr<QtToolkit> toolkit)
    : toolkit_(std::move(toolkit)), form_(std::make_unique<TForm1>(*toolkit_)),
      controls_(std::make_unique<WindowControls>(*form_)) {}

// The widget pointers go before the form they point into, and the form before the toolkit it was
// built on, which is destroyed as a member after this body.
TestForm::~TestForm() {
    controls_.reset();
    form_.reset();
}

} // namespace vrin::test
