// The main window TForm1: the settings panel on the right, the drawing area under and beside it,
// the start-up sequence (FormCreate), Test Draw, End and the close sequence that stores the
// settings. Every handler runs through the general error display.
//
// For tests and the other commands the window offers plain access to its state:
// - `Drawn`, `Form1` and `Profile`: the module-level state of this unit (below);
// - settings(): the FlakeSettings the window owns and shows in its controls;
// - windowSurface(): the one drawing surface that Test Draw draws on, for the whole run;
// - keptDrawing(): what the last Test Draw drew while the window was shown (null before), which
//   the window paints again on every expose, at the top-left corner of the client area;
// - clientWidth(), clientHeight(): the drawing area, the whole client area of the window;
// - saveNotice(): the short notice after a successful Save Bitmap, over the panel (hidden
//   otherwise);
// - outerSize(): the size with the window frame, where the window system reports one;
// - the controls, public and named as in the layout (Panel6, SpinEdit1, Button1, ...).
#pragma once

#include <QImage>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdint>

#include "ArmProfile.h"
#include "FlakeSettings.h"
#include "PainterSurface.h"
#include "SettingsFile.h"

class QLabel;
class QPushButton;

namespace vrin {
class BevelPanel;
class RadioGroup;
class SpinEntry;
} // namespace vrin

class TForm1;

// 0 at start and again at the start of FormCreate; 1 after every Test Draw that completed.
extern int32_t Drawn;
// The one main window, set before its controls are built and before FormCreate runs.
extern TForm1* Form1;
// The current arm profile: made by every Test Draw, reused by Save Bitmap and Print.
extern vrin::ArmProfile Profile;

// The seed of the random generator: milliseconds since midnight UTC of `now`.
uint64_t TimeOfDaySeed(std::chrono::system_clock::time_point now);

// The window font: "ＭＳ Ｐゴシック", else IPA P Gothic, characters `pixelHeight` pixels high.
QFont VrinFont(int pixelHeight = 12);

class TForm1 : public QWidget {
  public:
    enum class TCloseAction { caNone, caHide, caFree, caMinimize };

    static constexpr int LayoutWidth = 628;
    static constexpr int LayoutHeight = 480;
    static constexpr int PanelWidth = 108;
    // How long the notice after a successful Save Bitmap stays.
    static constexpr int SaveNoticeMs = 4000;

    // Builds the window, hidden, and runs FormCreate; a failure of FormCreate is shown in the
    // error box and the construction goes on.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // The controls, in the order of the layout.
    vrin::BevelPanel* Panel6 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button1 = nullptr;
    vrin::RadioGroup* RadioGroup1 = nullptr;
    QPushButton* Button2 = nullptr;
    vrin::RadioGroup* RadioGroup2 = nullptr;
    vrin::BevelPanel* Panel1 = nullptr;
    vrin::SpinEntry* SpinEdit1 = nullptr;
    vrin::BevelPanel* Panel2 = nullptr;
    vrin::BevelPanel* Panel3 = nullptr;
    vrin::SpinEntry* SpinEdit2 = nullptr;
    vrin::BevelPanel* Panel4 = nullptr;
    vrin::BevelPanel* Panel5 = nullptr;
    vrin::SpinEntry* SpinEdit3 = nullptr;
    vrin::BevelPanel* Panel7 = nullptr;
    vrin::BevelPanel* Panel8 = nullptr;
    vrin::SpinEntry* SpinEdit4 = nullptr;
    vrin::BevelPanel* Panel9 = nullptr;
    QPushButton* Button4 = nullptr;
    // The line buffer of the settings file.
    vrin::LineList Memo1;
    vrin::RadioGroup* RadioGroup3 = nullptr;

    // The handlers. `Sender` is ignored.
    void Button6Click(QObject* Sender); // End: asks the window to close
    void Button1Click(QObject* Sender); // Test Draw
    void FormCreate(QObject* Sender);   // the start-up sequence
    void Button2Click(QObject* Sender); // Save Bitmap
    void SpinEdit1Change(QObject* Sender);
    void SpinEdit3Change(QObject* Sender);
    void Button4Click(QObject* Sender);   // Print
    void Action1Execute(QObject* Sender); // loads the settings file
    void Action2Execute(QObject* Sender); // stores the settings file
    void FormClose(QObject* Sender, TCloseAction& Action);

    // Draws one flake with the window's settings and the current profile.
    void DrawFlake(vrin::Surface& surface, int32_t W, int32_t H, int32_t mode);

    vrin::FlakeSettings& settings() { return settings_; }
    vrin::PainterSurface& windowSurface() { return surface_; }
    const QImage& keptDrawing() const { return kept_; }
    const QLabel* saveNotice() const { return saveNotice_; }
    int clientWidth() const { return width(); }
    int clientHeight() const { return height(); }
    QSize outerSize() const;
    // Sets the size with the frame, where the window system reports one.
    void setOuterSize(int width, int height);

    void setVisible(bool visible) override;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildLayout();
    void placeOnDesktop();
    QSize frameExtra() const;
    void bindButton(QPushButton* button, void (TForm1::*handler)(QObject*));
    // The control that Tab stop `index` (0..10, in the Tab order) gives the focus to.
    QWidget* tabStop(size_t index) const;
    void showSaveNotice(const QString& fileName);
    void placeSaveNotice();

    vrin::FlakeSettings settings_;
    vrin::PainterSurface surface_;
    QImage kept_;
    QSize requestedOuter_;
    bool placed_ = false;
    bool frameFixPending_ = false;
    QLabel* saveNotice_ = nullptr;
    QTimer saveNoticeTimer_;
    // Print commands running (a second one runs, and is refused, while the first hands its job
    // over), and a close request that waits for them to end.
    int printing_ = 0;
    bool closeWhenPrinted_ = false;
    // The user chose to close without saving while the settings could not be stored.
    bool closeWithoutSaving_ = false;
};
