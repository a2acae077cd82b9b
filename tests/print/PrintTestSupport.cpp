// SPDX-License-Identifier: MIT
#include "PrintTestSupport.h"

#include "output/FlakePrinter.h"
#include "qt/QtPrinter.h"

namespace vrin::test {

// Returns a copy of the error, which outlives the handler. Exceptions of other types pass through
// to the caller.
std::optional<PrinterError> PrinterFailure(const std::function<void()>& action) {
    try {
        action();
    } catch (const PrinterError& error) {
        return error;
    }
    return std::nullopt;
}

void PrintTest::SetUp() {
    static int testsInThisProcess = 0;
    // A second test in the same process fails here and leaves SetUp before a server is made.
    ASSERT_EQ(++testsInThisProcess, 1)
        << "run one printing test per process (ctest does): the printer object lives for the run";
    server = std::make_unique<PrintServer>();
    // Branches count from 1 to Capacity inclusive.
    for (int i = 1; i <= ArmProfile::Capacity; ++i) {
        profile.BranchX[i] = -2;
        profile.BranchY[i] = 3;
    }
}

ServerJob PrintTest::PrintAndWait() {
    PrintFlake(Printer(), settings, profile);
    return server->waitUntilFinished(Printer().LastJobId());
}

} // namespace vrin::test
