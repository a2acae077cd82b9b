// SPDX-License-Identifier: MIT
// The numbers of the vector formats: rounded as they should be, and written with a dot in a
// session whose locale writes decimal commas (Qt takes LC_NUMERIC from the environment).
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Programs.h"
#include "WorkingFolder.h"
#include "output/SvgSurface.h"
#include "output/VectorNumbers.h"

namespace vrin {
namespace {

struct DecimalRow {
    int64_t numerator;
    int64_t denominator;
    int decimals;
    const char* text;
};

TEST(DecimalTextTest, RoundsToTheDecimalsAndDropsTrailingZeros) {
    for (const DecimalRow& row :
         {DecimalRow{6 * 17, 7, 2, "14.57"}, DecimalRow{6 * 26, 7, 2, "22.29"},
          DecimalRow{6 * 14, 7, 2, "12"}, DecimalRow{3, 2, 1, "1.5"}, DecimalRow{3, 2, 0, "2"},
          DecimalRow{-1, 3, 2, "-0.33"}, DecimalRow{-1, 1000, 2, "0"}, DecimalRow{199, 200, 2, "1"},
          DecimalRow{170, 255, 3, "0.667"}, DecimalRow{255, 255, 3, "1"},
          DecimalRow{1, 255, 3, "0.004"}, DecimalRow{-5, 2, 1, "-2.5"},
          DecimalRow{2147483647LL * 2 + 1, 2, 1, "2147483647.5"}}) {
        EXPECT_EQ(DecimalText(row.numerator, row.denominator, row.decimals), row.text)
            << row.numerator << "/" << row.denominator;
    }
}

// A German locale, built for the test where the system has none installed.
class CommaLocaleTest : public test::WorkingFolderTest {
  protected:
    void SetUp() override {
        test::WorkingFolderTest::SetUp();
        const auto localedef = test::FindProgram("localedef");
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && localedef) {
            const test::ProgramRun run =
                test::RunProgram(*localedef, {"-i", "de_DE", "-f", "UTF-8",
                                              QString::fromStdString(path() + "/de_DE.UTF-8")});
            (void)run; // localedef warns about the charmap and still writes the locale
            setenv("LOCPATH", path().c_str(), 1);
            changedPath_ = true;
        }
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
            GTEST_SKIP() << "no German locale and none can be made";
        }
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        ASSERT_STREQ(probe, "1,5") << "the locale writes decimal commas";
    }
    void TearDown() override {
        std::setlocale(LC_NUMERIC, "C");
        if (changedPath_) {
            unsetenv("LOCPATH");
        }
        test::WorkingFolderTest::TearDown();
    }

  private:
    bool changedPath_ = false;
};

TEST_F(CommaLocaleTest, TheSvgSizesItsTextAndPlacesItsFrameWithADot) {
    SvgSurface svg(100, 100);
    svg.SetFontHeight(17);
    svg.TextOut(5, 5, "Turn");
    svg.SetPenWidth(3);
    svg.SetBrushColor(0x00FF00);
    svg.Rectangle(10, 10, 50, 50);
    const std::string document = svg.Document({"Vrin", "", ""});
    EXPECT_NE(document.find("font-size=\"14.57\""), std::string::npos) << document;
    EXPECT_NE(document.find("<rect x=\"11.5\" y=\"11.5\""), std::string::npos) << document;
    EXPECT_EQ(DecimalText(3, 2, 1), "1.5");
}

} // namespace
} // namespace vrin
