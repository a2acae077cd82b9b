// SPDX-License-Identifier: MIT
// What the printing tests share: a fixture with a private print server, a fixed arm profile and
// the test printer's page geometry, and a helper that catches a printer error.
#pragma once

#include <gtest/gtest.h>

#include <QRect>
#include <QRgb>

#include <functional>
#include <memory>
#include <optional>

#include "Images.h"
#include "PrintServer.h"
#include "base/Errors.h"
#include "flake/ArmProfile.h"
#include "flake/FlakeSettings.h"
#include "flake/Random.h"
#include "flake/Surface.h"

namespace vrin::test {

// The test printer (test-printer.ppd): A4, 595 x 842 points; printable area from 18 to 577 across
// and from 36 to 788 down the portrait sheet; 300 dpi.
constexpr int SheetWidth = 595;
constexpr int SheetHeight = 842;
inline QRect SheetPrintableArea() {
    return QRect(QPoint(18, 36), QPoint(576, 787));
}
// The same sheet turned for landscape: its bottom edge becomes the left edge of the page.
inline QRect LandscapePrintableArea() {
    return QRect(QPoint(54, 18), QPoint(805, 576));
}

inline bool Near(int a, int b, int tolerance) {
    return a >= b - tolerance && a <= b + tolerance;
}

// Every draw gives the same end of the range: 0, or n - 1.
class FixedDraws : public RandomSource {
  public:
    explicit FixedDraws(bool highest) : highest_(highest) {}
    int32_t Next(int32_t n) override { return highest_ ? n - 1 : 0; }

  private:
    bool highest_;
};

// The printer error that `action` throws; none when it throws nothing.
std::optional<PrinterError> PrinterFailure(const std::function<void()>& action);

// Each test runs in its own process (ctest runs them so): the printer object lives for the run.
class PrintTest : public ::testing::Test {
  protected:
    void SetUp() override;

    // Prints the current flake and waits until the server has finished the job.
    ServerJob PrintAndWait();

    std::unique_ptr<PrintServer> server;
    FlakeSettings settings;
    // A plain profile whose extent is known: every side branch at (i - 2, 3).
    ArmProfile profile;
};

} // namespace vrin::test
