// SPDX-License-Identifier: MIT
// The window on screen: Test Draw and the kept drawing, the layout, the font, the Tab order, and
// the seed of the generator.
#include <QFontInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QStyleOptionButton>
#include <QTest>

#include <chrono>

#include "Files.h"
#include "Images.h"
#include "Screen.h"
#include "SettingsSnapshot.h"
#include "TestForm.h"
#include "WorkingFolder.h"
#include "flake/ClockSeed.h"
#include "flake/FlakeRenderer.h"
#include "qt/BevelPanel.h"
#include "qt/PainterSurface.h"
#include "qt/RadioGroup.h"
#include "qt/SpinEntry.h"

using namespace vrin::test;

namespace {

// QColor::rgb() always sets alpha to 255, so the result can be compared with the pixels of an
// RGB32 grab.
QRgb windowColor(QWidget& w) {
    return w.palette().color(QPalette::Window).rgb();
}

} // namespace

// Qt Test calls the private slots by itself: init() before and cleanup() after each test function,
// and once per data row for layout(), whose rows layout_data() supplies. So no test sees a window
// or settings that another one changed.
class DrawTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void testDrawLeftOfIntactPanel();
    void keptDrawingAfterExposeAndResize();
    void surfaceKeepsStateBetweenDraws();
    void layout_data();
    void layout();
    void font();
    void tabOrder();
    void radioItemsShowWhole();
    void seed();

  private:
    std::unique_ptr<WorkingFolder> folder_;
    // Declared after the folder, so that even without cleanup() the form is destroyed first.
    std::unique_ptr<TestForm> form_;
};

// The order matters: the settings file has a relative name, so the folder is made before it is
// written, and the file is there before the form is built. A failed QVERIFY here keeps the test
// function from running.
void DrawTest::init() {
    folder_ = std::make_unique<WorkingFolder>();
    WriteBytes("VrinF.ini", DefaultSettingsBytes);
    form_ = std::make_unique<TestForm>();
    QVERIFY(ShowAndWait(&form_->window()));
}

// Takes down in the reverse order of init(), so the folder outlives the form.
void DrawTest::cleanup() {
    form_.reset();
    folder_.reset();
}

// After Test Draw the screen shows the drawing left of the panel, and the panel as it paints
// itself: the drawing's strip under the panel stays hidden.
void DrawTest::testDrawLeftOfIntactPanel() {
    // Taken before the click, as the reference for how the panel paints itself.
    const QImage before = GrabFromScreen(&form_->window());
    QTest::mouseClick(form_->controls().testDraw, Qt::LeftButton);
    QCOMPARE(Drawn, 1);
    const QImage& kept = form_->window().KeptDrawing();
    // The first column of the panel. The rectangle below covers columns 0 to left - 1 and the
    // panel's begins at left, so the two fill the window without overlapping.
    const int left = form_->window().width() - TForm1::PanelWidth;
    const QRect drawing(0, 0, left, form_->window().height());
    // QImages of different formats compare unequal even where their pixels match, hence the
    // conversion before comparing with the screen.
    const QImage keptDrawing = kept.copy(drawing).convertToFormat(QImage::Format_RGB32);
    const QImage shown = GrabFromScreenWhen(&form_->window(), [&](const QImage& screen) {
        return screen.copy(drawing) == keptDrawing;
    });
    // Saved ahead of the comparisons: a failing QCOMPARE returns from the function, and the
    // picture is wanted most then.
    if (const QString path = ScreenshotPath("vrin-after-test-draw.png"); !path.isEmpty()) {
        shown.save(path);
    }

    // The kept drawing is as large as the whole window, the strip under the panel included.
    QCOMPARE(kept.size(), form_->window().size());
    const QRect panel(left, 0, TForm1::PanelWidth, form_->window().height());
    QCOMPARE(shown.copy(drawing), keptDrawing);
    QCOMPARE(shown.copy(panel), before.copy(panel));
    // A flake on the Sky Blue background: many pixels of other colours, and the background.
    const QRgb skyBlue = vrin::ToQColor(*vrin::BackgroundColor(1)).rgb();
    QVERIFY(PixelsOtherThan(shown, drawing, skyBlue) > 2000);
    // Strictly fewer than the area means that at least one pixel of the background is left.
    QVERIFY(PixelsOtherThan(shown, drawing, skyBlue) < drawing.width() * drawing.height());
    // The drawing went to the strip under the panel too, where it is hidden.
    QVERIFY(PixelsOtherThan(kept, panel, windowColor(form_->window())) > 0);
}

// Test Draw is clicked once only; what is seen after hiding, showing and enlarging the window must
// come from the kept drawing.
void DrawTest::keptDrawingAfterExposeAndResize() {
    QTest::mouseClick(form_->controls().testDraw, Qt::LeftButton);
    const QSize drawnSize = form_->window().size();
    const QRect drawing(0, 0, drawnSize.width() - TForm1::PanelWidth, drawnSize.height());
    const QImage keptDrawing =
        form_->window().KeptDrawing().copy(drawing).convertToFormat(QImage::Format_RGB32);
    const QImage first = GrabFromScreenWhen(&form_->window(), [&](const QImage& screen) {
        return screen.copy(drawing) == keptDrawing;
    });
    QCOMPARE(first.copy(drawing), keptDrawing);

    // Hiding and showing makes the window paint itself anew; the whole grab, panel included, must
    // equal the one before.
    form_->window().hide();
    QVERIFY(ShowAndWait(&form_->window()));
    QCOMPARE(GrabFromScreen(&form_->window()), first);

    form_->window().resize(drawnSize + QSize(120, 60));
    // The larger window's new strips are painted in the window's colour.
    const QRect below(0, drawnSize.height(), drawnSize.width(), 60);
    // The size is tested first: a grab from before the resize has no rows at `below`, and && then
    // skips the pixel count. The conditions are asserted again afterwards, as the grab may come
    // back without having met them.
    const QImage larger = GrabFromScreenWhen(&form_->window(), [&](const QImage& screen) {
        return screen.size() == drawnSize + QSize(120, 60) &&
               PixelsOtherThan(screen, below, windowColor(form_->window())) == 0;
    });
    const QRect old = drawing;
    QCOMPARE(larger.copy(old), first.copy(old));
    QCOMPARE(PixelsOtherThan(larger, below, windowColor(form_->window())), 0);
    // With the old width W and panel width P, the panel now begins at W + 120 - P, so this strip
    // runs from W up to it. The old panel's place, W - P to W, is left out of both strips: the
    // drawing went there too and is no longer hidden.
    const QRect right(drawnSize.width(), 0, 120 - TForm1::PanelWidth, drawnSize.height());
    QCOMPARE(PixelsOtherThan(larger, right, windowColor(form_->window())), 0);
    // The panel moved with the right edge and stays as high as the client area.
    QCOMPARE(form_->controls().panel->geometry(),
             QRect(form_->window().width() - TForm1::PanelWidth, 0, TForm1::PanelWidth,
                   form_->window().height()));
}

// With no BG Color chosen the background takes the pen colour that the last draw left on the
// window's surface, which is one object for the whole run.
void DrawTest::surfaceKeepsStateBetweenDraws() {
    QTest::mouseClick(form_->controls().testDraw, Qt::LeftButton);
    // The pen holds the colour of the last tooth drawn: Color 150 gives ToothColor(150, 0..149).
    const vrin::ColorRef pen = form_->window().WindowSurface().PenColor();
    QVERIFY(pen >= vrin::ToothColor(150, 0) && pen <= vrin::ToothColor(150, 149));
    // -1 is no item chosen. The pen was read before this second draw, which leaves a colour of its
    // own.
    form_->form().Settings().BgColor.SetItemIndex(-1);
    QTest::mouseClick(form_->controls().testDraw, Qt::LeftButton);
    // The corner pixel stands for the background. The mask drops the alpha byte, so only red,
    // green and blue count.
    QCOMPARE(form_->window().KeptDrawing().pixel(0, 0) & 0xFFFFFF, ToRgb(pen) & 0xFFFFFF);
}

// Positions are relative to each control's parent, which is why SpinEdit3 and Panel9 have small
// ones of their own. The four rows stand 30 apart (4, 34, 64, 94) and are 29 high, leaving a pixel
// between them. Button4 and Button6 share a line: 8 + 49 = 57, a gap of 3, then 60 + 41 = 101, the
// right edge of the buttons above (8 + 93).
void DrawTest::layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("Panel1") << "Panel1" << QRect(8, 4, 92, 29);
    QTest::newRow("Panel3") << "Panel3" << QRect(8, 34, 92, 29);
    QTest::newRow("Panel5") << "Panel5" << QRect(8, 64, 92, 29);
    QTest::newRow("Panel8") << "Panel8" << QRect(8, 94, 92, 29);
    QTest::newRow("RadioGroup2") << "RadioGroup2" << QRect(8, 126, 93, 83);
    QTest::newRow("RadioGroup1") << "RadioGroup1" << QRect(8, 210, 93, 111);
    QTest::newRow("RadioGroup3") << "RadioGroup3" << QRect(8, 322, 93, 39);
    QTest::newRow("Button1") << "Button1" << QRect(8, 364, 93, 25);
    QTest::newRow("Button2") << "Button2" << QRect(8, 392, 93, 25);
    QTest::newRow("Button4") << "Button4" << QRect(8, 420, 49, 25);
    QTest::newRow("Button6") << "Button6" << QRect(60, 420, 41, 25);
    QTest::newRow("SpinEdit3 in its row") << "SpinEdit3" << QRect(48, 4, 41, 21);
    QTest::newRow("Panel9 in its row") << "Panel9" << QRect(4, 4, 37, 21);
}

void DrawTest::layout() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    TForm1& f = form_->form();
    const WindowControls& c = form_->controls();
    // A name in layout_data() needs an entry here: at() throws for one that is missing.
    const std::map<QString, QWidget*> controls = {{"Panel1", WidgetOf(f.Panel1)},
                                                  {"Panel3", WidgetOf(f.Panel3)},
                                                  {"Panel5", WidgetOf(f.Panel5)},
                                                  {"Panel8", WidgetOf(f.Panel8)},
                                                  {"RadioGroup1", c.bitmapSize},
                                                  {"RadioGroup2", c.bgColor},
                                                  {"RadioGroup3", c.information},
                                                  {"Button1", c.testDraw},
                                                  {"Button2", c.saveBitmap},
                                                  {"Button4", c.print},
                                                  {"Button6", c.end},
                                                  {"SpinEdit3", c.comb},
                                                  {"Panel9", WidgetOf(f.Panel9)}};
    QCOMPARE(controls.at(name)->geometry(), geometry);
    // These four do not depend on the row and are checked again with each.
    QCOMPARE(c.window->windowTitle(), QString("Vrin"));
    QCOMPARE(c.panel->outerBevel(), vrin::BevelPanel::Bevel::Lowered);
    QCOMPARE(c.panel->innerBevel(), vrin::BevelPanel::Bevel::Raised);
    QCOMPARE(c.panel->focusPolicy(), Qt::NoFocus);
}

void DrawTest::font() {
    // QFontInfo tells the size of the font really matched, which can differ from the one
    // requested.
    const QFontInfo info(form_->window().font());
    // The face the glyphs really come from.
    const QString face = QRawFont::fromFont(form_->window().font()).familyName();
    QVERIFY2(face == QString("ＭＳ Ｐゴシック") || face == "IPAPGothic", qPrintable(face));
    QCOMPARE(info.pixelSize(), 12);
    // The Bitmap size group alone has a larger font than the window's 12 pixels.
    QCOMPARE(QFontInfo(form_->controls().bitmapSize->font()).pixelSize(), 13);
    QCOMPARE(QFontInfo(form_->controls().bgColor->font()).pixelSize(), 12);
    QCOMPARE(QRawFont::fromFont(form_->window().WindowSurface().font()).familyName(), face);
}

// Tab goes round the panel in its stated order; a radio group is one stop, at its chosen item.
void DrawTest::tabOrder() {
    const WindowControls& f = form_->controls();
    auto chosen = [](vrin::RadioGroup* g) -> QWidget* {
        // Needs a chosen item: an index of -1 would turn into a huge size_t.
        return g->buttons()[static_cast<size_t>(g->setting().ItemIndex())];
    };
    // For the spin entries the stop is the inner edit field, not the entry around it.
    const std::vector<QWidget*> expected = {
        chosen(f.bgColor),    chosen(f.bitmapSize), f.testDraw,     f.saveBitmap,   f.end,
        f.turn->edit(),       f.color->edit(),      f.comb->edit(), f.core->edit(), f.print,
        chosen(f.information)};
    expected.front()->setFocus(Qt::TabFocusReason);
    // Starts with the widget that really has the focus, so a setFocus() that did not work shows in
    // the comparison. Eleven stops take ten Tabs.
    std::vector<QWidget*> seen = {QApplication::focusWidget()};
    for (size_t i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen.push_back(QApplication::focusWidget());
    }
    QVERIFY(seen == expected);
}

// Every radio item has room for its whole text beside its mark, inside its group's frame.
void DrawTest::radioItemsShowWhole() {
    const WindowControls& c = form_->controls();
    for (vrin::RadioGroup* g : {c.bgColor, c.bitmapSize, c.information}) {
        for (QRadioButton* b : g->buttons()) {
            // The style works out the text's rectangle from the button's state and size, leaving
            // out the round mark.
            QStyleOptionButton option;
            option.initFrom(b);
            option.text = b->text();
            const QRect text =
                b->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, b);
            const int needed = QFontMetrics(b->font()).horizontalAdvance(b->text());
            // QRect::right() is the last column inside, left + width - 1: text from 20 with a
            // width of 60 ends at 79 and just fits a button 80 wide.
            QVERIFY2(needed <= text.width() && text.right() < b->width(),
                     qPrintable(QString("\"%1\" needs %2 pixels, has %3")
                                    .arg(b->text())
                                    .arg(needed)
                                    .arg(text.width())));
            // Keeps the group's last column free for its frame: in a group 93 wide that is column
            // 92, so an item may reach 91 at most.
            QVERIFY2(b->geometry().right() < g->width() - 1, qPrintable(b->text()));
        }
    }
}

// The date is two days past the epoch to show that whole days drop out: 221075678 ms since 1970
// must give 48275678, the milliseconds since midnight UTC.
void DrawTest::seed() {
    using namespace std::chrono;
    // 1970-01-03 13:24:35.678 UTC
    const system_clock::time_point t{
        milliseconds((2LL * 86400 + 13 * 3600 + 24 * 60 + 35) * 1000 + 678)};
    QCOMPARE(vrin::TimeOfDaySeed(t), uint64_t(((13 * 60 + 24) * 60 + 35) * 1000 + 678));
}

// Supplies main() with the application object that widgets need. The moc output is included after
// it because a class with Q_OBJECT is declared in this .cpp rather than in a header.
QTEST_MAIN(DrawTest)
#include "DrawTest.moc"
