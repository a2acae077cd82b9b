// SPDX-License-Identifier: MIT
// Save Bitmap through the main window: the Test Draw it makes while Drawn is 0 and only then, the
// file's size whatever the window's, and the error box where no size is chosen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "Files.h"
#include "Images.h"
#include "ModalWatcher.h"
#include "Privileges.h"
#include "TestForm.h"
#include "Tmpfs.h"
#include "WorkingFolder.h"
#include "flake/FlakeRenderer.h"
#include "qt/ImageSurface.h"

namespace vrin {
namespace {

// A fresh working folder and the window after a normal start, shown.
class SaveBitmapWindowTest : public ::testing::Test {
  protected:
    SaveBitmapWindowTest() : form(std::make_unique<test::TestForm>()) {
        form->window().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form->window()));
    }

    // The outline of the flake that the current profile gives at that size.
    std::set<std::pair<int, int>> expectedShape(int32_t width, int32_t height) {
        ImageSurface surface(width, height);
        DrawFlake(surface, width, height, KeepProfileMode, form->form().Settings(), Profile);
        const QImage image = surface.image();
        return test::Shape(image, image.pixel(width - 1, height - 1));
    }

    static std::set<std::pair<int, int>> fileShape(const std::string& name) {
        const QImage image = test::ReadWithQt(name);
        return test::Shape(image, image.pixel(image.width() - 1, image.height() - 1));
    }

    bool bitmapWritten() const {
        for (const auto& name : folder.entries()) {
            if (name.rfind("Vrin", 0) == 0 && name.size() > 4 && name.find(".Bmp") != name.npos) {
                return true;
            }
        }
        return false;
    }

    test::WorkingFolder folder;
    std::unique_ptr<test::TestForm> form;
};

TEST_F(SaveBitmapWindowTest, RightAfterStartSavesTheStartUpFlakeWithoutATestDraw) {
    ASSERT_EQ(Drawn, 1);
    ASSERT_TRUE(form->window().KeptDrawing().isNull())
        << "the start-up flake is drawn while hidden";
    const ArmProfile startUp = Profile;
    form->form().Settings().BitmapSize.SetItemIndex(0); // "320*240", in a 640 by 480 window

    form->controls().saveBitmap->click();

    EXPECT_TRUE(form->window().KeptDrawing().isNull()) << "a Test Draw was made";
    EXPECT_TRUE(Profile == startUp);
    const QImage saved = test::ReadWithQt("Vrin001.Bmp");
    ASSERT_EQ(saved.size(), QSize(320, 240));
    EXPECT_EQ(fileShape("Vrin001.Bmp"), expectedShape(320, 240));
}

TEST_F(SaveBitmapWindowTest, WhileDrawnIsZeroTheWindowGetsATestDrawFirst) {
    const ArmProfile startUp = Profile;
    Drawn = 0;
    form->form().Settings().BitmapSize.SetItemIndex(4); // "1600*1200", larger than the window

    form->controls().saveBitmap->click();

    EXPECT_EQ(Drawn, 1);
    EXPECT_FALSE(form->window().KeptDrawing().isNull()) << "the window shows no new flake";
    EXPECT_FALSE(Profile == startUp) << "no new profile";
    ASSERT_EQ(test::ReadWithQt("Vrin001.Bmp").size(), QSize(1600, 1200));
    EXPECT_EQ(fileShape("Vrin001.Bmp"), expectedShape(1600, 1200)) << "not the new flake's shape";
}

TEST_F(SaveBitmapWindowTest, NoSizeChosenShowsTheListIndexErrorAndWritesNothing) {
    form->form().Settings().BitmapSize.SetItemIndex(-1);
    test::ModalWatcher boxes;
    form->controls().saveBitmap->click();
    form->controls().saveBitmap->click();
    ASSERT_EQ(boxes.boxes().size(), 2u);
    for (const auto& box : boxes.boxes()) {
        EXPECT_EQ(box.text, QStringLiteral("List index out of bounds (-1)"));
    }
    EXPECT_FALSE(bitmapWritten());
    EXPECT_EQ(Drawn, 1);
    const QLabel* notice = form->window().Notice();
    EXPECT_TRUE(notice == nullptr || !notice->isVisible()) << "a failed save announced as done";
}

// A save shows nothing on success and names no file: no notice, no box, the focus stays.
TEST_F(SaveBitmapWindowTest, ASaveShowsNothing) {
    QTest::mouseClick(form->controls().testDraw, Qt::LeftButton);
    test::ModalWatcher boxes;
    QTest::mouseClick(form->controls().saveBitmap, Qt::LeftButton);
    QTest::mouseClick(form->controls().saveBitmap, Qt::LeftButton);
    ASSERT_TRUE(test::ReadWithQt("Vrin001.Bmp").width() > 0);
    ASSERT_TRUE(test::ReadWithQt("Vrin002.Bmp").width() > 0);
    QApplication::processEvents();
    const QLabel* notice = form->window().Notice();
    EXPECT_TRUE(notice == nullptr || !notice->isVisible()) << notice->text().toStdString();
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(form->window().focusWidget(), form->controls().saveBitmap);
}

} // namespace
} // namespace vrin
