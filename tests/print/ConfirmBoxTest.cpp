// SPDX-License-Identifier: MIT
// The confirmation box before a Print, answered the ways a user answers it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "qt/ConfirmDialog.h"

namespace vrin::test {
namespace {

// Runs `act` on the confirmation box once it is up and waiting for an answer.
void WhenTheBoxShows(std::function<void(QMessageBox&)> act) {
    // ConfirmOk does not return until the box is answered, so the answer must come from a timer
    // that the box's own event loop serves. The application owns the timer, as this function
    // returns before it fires.
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    // Captures by value, because act and poll are gone from the stack by the time of the first
    // tick.
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && box->isVisible()) {
            // Stopped before act runs, since act can process events and another tick would answer
            // the same box twice. deleteLater is needed because the timer is still emitting its
            // signal.
            poll->stop();
            poll->deleteLater();
            act(*box);
        }
    });
    poll->start();
}

// A desktop whose dialogs put Cancel before OK, as GNOME's do.
class CancelFirstDesktop : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // QDialogButtonBox asks the style for this hint to order its buttons; other hints go on to
        // the base style.
        if (hint == SH_DialogButtonLayout) {
            return QDialogButtonBox::GnomeLayout;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

struct Answer {
    const char* name;
    std::function<void(QMessageBox&)> give;
    bool confirms;
};

// GoogleTest finds this by argument type, so it must stay in Answer's namespace. Without it, a
// parameter would be printed as raw bytes.
void PrintTo(const Answer& a, std::ostream* os) {
    *os << a.name;
}

class ConfirmAnswerTest : public ::testing::TestWithParam<Answer> {};

TEST_P(ConfirmAnswerTest, OnlyOkConfirms) {
    // Must come before ConfirmOk, which blocks until something answers the box.
    WhenTheBoxShows(GetParam().give);
    EXPECT_EQ(ConfirmOk(nullptr, QStringLiteral("Print OK")), GetParam().confirms);
}

// Return and keypad Enter are different key codes in Qt, so both are tried. Closing the window
// must count as a refusal, like Escape.
INSTANTIATE_TEST_SUITE_P(
    Answers, ConfirmAnswerTest,
    ::testing::Values(
        Answer{"Enter", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); }, true},
        Answer{"KeypadEnter", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Enter); }, true},
        Answer{"ClickOk",
               [](QMessageBox& b) { QTest::mouseClick(b.button(QMessageBox::Ok), Qt::LeftButton); },
               true},
        Answer{"ClickCancel",
               [](QMessageBox& b) {
                   QTest::mouseClick(b.button(QMessageBox::Cancel), Qt::LeftButton);
               },
               false},
        Answer{"Escape", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, false},
        Answer{"CloseBox", [](QMessageBox& b) { b.close(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The box looks the same on every desktop: caption, icon, message, OK left of Cancel, OK the
// default, modal and in the middle of the screen even when its parent is not.
class ConfirmLookTest : public ::testing::TestWithParam<bool> {};

TEST_P(ConfirmLookTest, IsTheConfirmationBox) {
    const bool cancelFirstDesktop = GetParam();
    if (cancelFirstDesktop) {
        // The application takes ownership, and the style stays set after this test. Bool() yields
        // false first, so in the default order ThisDesktop runs before the change.
        QApplication::setStyle(new CancelFirstDesktop);
        // An ordinary button box as a control: if it did not show Cancel first, OK being on the
        // left in the confirmation box would prove nothing about resisting the style.
        QDialogButtonBox plain(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        plain.show();
        ASSERT_LT(plain.button(QDialogButtonBox::Cancel)->x(),
                  plain.button(QDialogButtonBox::Ok)->x())
            << "this desktop does not put Cancel first";
    }
    QWidget parent;
    // Placed in the corner so that a box centred on its parent would miss the middle of the
    // screen.
    parent.setGeometry(0, 0, 200, 120);
    parent.show();

    // Shows that the checks ran at all; if the callback were never called, its expectations could
    // not fail.
    bool looked = false;
    WhenTheBoxShows([&](QMessageBox& box) {
        looked = true;
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Confirm"));
        EXPECT_EQ(box.icon(), QMessageBox::Question);
        EXPECT_EQ(box.text(), QStringLiteral("Print OK"));
        EXPECT_TRUE(box.isModal());
        ASSERT_EQ(box.buttons().size(), 2);
        QAbstractButton* ok = box.button(QMessageBox::Ok);
        QAbstractButton* cancel = box.button(QMessageBox::Cancel);
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(cancel, nullptr);
        // Each button's x is relative to its own parent widget, so both are mapped to the box
        // before they are compared.
        EXPECT_LT(ok->mapTo(&box, QPoint()).x(), cancel->mapTo(&box, QPoint()).x())
            << "OK is not left of Cancel";
        EXPECT_EQ(box.defaultButton(), ok);
        EXPECT_EQ(box.escapeButton(), cancel);
        const QPoint middle = box.screen()->availableGeometry().center();
        const QPoint centre = box.frameGeometry().center();
        // Centres are whole pixels, so rounding may shift them slightly; the sum of both offsets
        // may be up to 2.
        EXPECT_LE((centre - middle).manhattanLength(), 2)
            << "box centred at " << centre.x() << ", " << centre.y();
        // Ends the modal loop, so that ConfirmOk can return false below.
        box.reject();
    });
    EXPECT_FALSE(ConfirmOk(&parent, QStringLiteral("Print OK")));
    EXPECT_TRUE(looked);
}

INSTANTIATE_TEST_SUITE_P(Desktops, ConfirmLookTest, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "CancelFirstDesktop" : "ThisDesktop");
});

} // namespace
} // namespace vrin::test
