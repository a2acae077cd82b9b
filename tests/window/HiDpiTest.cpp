// SPDX-License-Identifier: MIT
// The window on a display that scales the layout by 2 (run with QT_SCALE_FACTOR=2): the drawing
// is made in device pixels and shown pixel for pixel, while the layout keeps its sizes.
#include <QTest>

#include "Files.h"
#include "Images.h"
#include "Screen.h"
#include "SettingsSnapshot.h"
#include "TestForm.h"
#include "WorkingFolder.h"
#include "flake/FlakeRecipe.h"
#include "qt/ImageSurface.h"

using namespace vrin::test;

class HiDpiTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void drawingHasTheDevicePixels();
    void layoutKeepsItsSizes();

  private:
    std::unique_ptr<WorkingFolder> folder_;
    std::unique_ptr<TestForm> form_;
};

void HiDpiTest::init() {
    QCOMPARE(qEnvironmentVariable("QT_SCALE_FACTOR"), QString("2"));
    folder_ = std::make_unique<WorkingFolder>();
    WriteBytes("VrinF.ini", DefaultSettingsBytes);
    form_ = std::make_unique<TestForm>();
    QVERIFY(ShowAndWait(&form_->window()));
    QCOMPARE(form_->window().devicePixelRatioF(), 2.0);
}

void HiDpiTest::cleanup() {
    form_.reset();
    folder_.reset();
}

// Twice the pixels each way, the flake drawn for them (the same as its recipe drawn on an image
// of that size), and on screen exactly those pixels.
void HiDpiTest::drawingHasTheDevicePixels() {
    vrin::QtForm& window = form_->window();
    QTest::mouseClick(form_->controls().testDraw, Qt::LeftButton);
    const QImage& kept = window.KeptDrawing();
    QCOMPARE(kept.size(), window.size() * 2);
    QCOMPARE(kept.devicePixelRatio(), 2.0);

    vrin::ImageSurface expected(kept.width(), kept.height(), window.WindowSurface().font());
    vrin::ArmProfile profile;
    vrin::ReplayFlake(expected, kept.width(), kept.height(), *form_->form().CurrentRecipe(),
                      form_->form().Settings(), profile);
    QCOMPARE(FirstDifference(expected.image(), kept), std::string());

    const QRect drawing(0, 0, 2 * (window.width() - TForm1::PanelWidth), kept.height());
    const QImage keptDrawing = kept.copy(drawing);
    QImage shown = GrabFromScreenWhen(&window, [&](const QImage& screen) {
        return screen.size() == kept.size() &&
               FirstDifference(keptDrawing, screen.copy(drawing)).empty();
    });
    if (const QString path = ScreenshotPath("vrin-hidpi.png"); !path.isEmpty()) {
        shown.save(path);
    }
    QCOMPARE(shown.size(), kept.size());
    QCOMPARE(FirstDifference(kept.copy(drawing), shown.copy(drawing)), std::string());
}

void HiDpiTest::layoutKeepsItsSizes() {
    const WindowControls& c = form_->controls();
    // The outer size the start-up sets, the frame included where a window manager adds one.
    QCOMPARE(c.window->frameGeometry().size(), QSize(640, 480));
    QCOMPARE(c.panel->geometry(), QRect(c.window->width() - TForm1::PanelWidth, 0,
                                        TForm1::PanelWidth, c.window->height()));
    QCOMPARE(c.testDraw->geometry(), QRect(8, 364, 93, 25));
    QCOMPARE(c.end->geometry(), QRect(60, 420, 41, 25));
    QCOMPARE(c.bitmapSize->geometry(), QRect(8, 210, 93, 111));
    QCOMPARE(c.comb->geometry(), QRect(48, 4, 41, 21));
}

QTEST_MAIN(HiDpiTest)
#include "HiDpiTest.moc"
