// SPDX-License-Identifier: MIT
// The program's window on Qt Widgets: the controls, the Tab order, the kept drawing that is
// painted again on every expose, the placement at the centre of the desktop, the frame fix
// that makes the asked-for outer size include the window manager's frame once it is known, and
// the drawing area's context menu with its window-wide shortcuts.
//
// On a display that scales the layout (a device pixel ratio above 1) the drawing is made in
// device pixels and shown at the layout's size, so its lines are as sharp as the display allows.
#pragma once

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <memory>
#include <vector>

#include "ui/Menu.h"

#include "qt/PainterSurface.h"
#include "ui/Form.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QShortcut;
class QTimer;

namespace vrin {

class TabStops;

class QtForm : public QWidget, public ui::Form {
  public:
    explicit QtForm(ui::FormEvents& events);
    ~QtForm() override;

    // ui::Form
    void SetCaption(const std::string& caption) override;
    ui::Panel& AddPanel(ui::Panel* parent, const ui::Rect& bounds, ui::Bevel outer, ui::Bevel inner,
                        const std::string& caption) override;
    ui::Button& AddButton(ui::Panel& parent, const ui::Rect& bounds, const std::string& caption,
                          std::function<void()> command) override;
    ui::SpinEntry& AddSpinEntry(ui::Panel& parent, const ui::Rect& bounds,
                                SpinSetting& setting) override;
    ui::RadioGroup& AddRadioGroup(ui::Panel& parent, const ui::Rect& bounds, ChoiceSetting& setting,
                                  int32_t itemHeight) override;
    void SetTabOrder(const std::vector<ui::Control*>& stops) override;
    void FocusControl(ui::Control& control) override;
    int32_t ClientWidth() const override { return width(); }
    int32_t ClientHeight() const override { return height(); }
    ui::Size OuterSize() const override;
    void SetOuterSize(const ui::Size& size) override;
    bool Visible() const override { return isVisible(); }
    void Show() override { show(); }
    void Close() override { close(); }
    Surface& DrawingSurface() override { return surface_; }
    void BeginDrawing(int32_t width, int32_t height) override;
    void EndDrawing() override;
    void ShowNotice(const std::string& text, const ui::Rect& area) override;
    ui::MenuItem& AddMenuItem(const std::string& caption, const std::string& shortcut,
                              std::function<void()> command, bool startsGroup) override;
    void ShowWork(const std::string& caption, const ui::Rect& area,
                  std::function<void()> cancel) override;
    void SetWorkDone(double fraction) override;
    void EndWork() override;
    void PlaceWork(const ui::Rect& area) override;
    bool TakeEventsUntil(const std::function<bool()>& finished) override;
    // The client size times the device pixel ratio, each side rounded.
    ui::Size DrawingSize() const override;

    // What the last drawing made while the window was shown left (null before).
    const QImage& KeptDrawing() const { return kept_; }
    PainterSurface& WindowSurface() { return surface_; }
    // The notice line, for tests; null until the first notice.
    QLabel* Notice() const { return notice_; }
    // The drawing area's context menu, for tests.
    QMenu* ContextMenu() const { return menu_; }
    // The strip that long work shows, for tests; null until the first long work.
    QWidget* WorkStrip() const { return work_; }
    static constexpr const char* WorkBarName = "workProgress";
    static constexpr const char* WorkCancelName = "workCancel";
    // Opens the context menu as the keyboard does: at the top left of the drawing area.
    void PopupMenuFromKeyboard();

    void setVisible(bool visible) override;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    QWidget* parentWidget(ui::Panel* panel);
    void placeWork(const ui::Rect& area);
    void placeOnDesktop();
    QSize frameExtra() const;

    ui::FormEvents& events_;
    PainterSurface surface_;
    QImage drawing_;
    QImage kept_;
    QSize requestedOuter_;
    bool placed_ = false;
    bool frameFixPending_ = false;
    std::vector<TabStops*> tabStops_;
    QLabel* notice_ = nullptr;
    QTimer* noticeTimer_ = nullptr;
    QMenu* menu_ = nullptr;
    std::vector<std::unique_ptr<ui::MenuItem>> menuItems_;
    QWidget* work_ = nullptr;
    QLabel* workCaption_ = nullptr;
    QProgressBar* workBar_ = nullptr;
    QShortcut* workEscape_ = nullptr;
    std::function<void()> cancelWork_;
    // What ShowWork greyed, given back by EndWork.
    std::vector<QPointer<QWidget>> greyed_;
    std::vector<QAction*> greyedActions_;
    QPointer<QWidget> focusBeforeWork_;
};

} // namespace vrin
