// SPDX-License-Identifier: MIT
// The print module as the program loads it: a printer error raised inside it reaches the caller
// as its own type, and a file that is missing or not this program's module is refused with an
// error that says printing is not available and why.
#include <gtest/gtest.h>

#include <QDir>

#include <string>

#include "PrintTestSupport.h"
#include "base/Errors.h"
#include "output/FlakePrinter.h"
#include "qt/PrintLoader.h"
#include "qt/QtPrinter.h"

namespace vrin::test {
namespace {

TEST_F(PrintTest, APrinterErrorInsideTheModuleIsCaughtAsItsOwnType) {
    const PrintModuleEntry& module = LoadPrintModule(QStringLiteral(VRIN_PRINT_MODULE));
    ui::PrintDevice& printer = module.printer();
    EXPECT_NE(&printer, static_cast<ui::PrintDevice*>(&Printer()))
        << "the module's printer object is the one linked into the test";

    const std::optional<PrinterError> failure =
        PrinterFailure([&] { PrintFlake(printer, settings, profile); });

    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->GetKind(), PrinterError::Kind::NoDefaultPrinter);
    EXPECT_FALSE(printer.Printing());
    EXPECT_TRUE(server->jobs().empty());
}

struct UnusableModule {
    const char* name;
    std::string path;
    std::string why; // a part of the message after "Printing is not available. "
};

void PrintTo(const UnusableModule& m, std::ostream* os) {
    *os << m.name;
}

class UnusableModuleTest : public ::testing::TestWithParam<UnusableModule> {};

TEST_P(UnusableModuleTest, IsRefusedWithTheReason) {
    const UnusableModule& module = GetParam();
    try {
        LoadPrintModule(QString::fromStdString(module.path));
        FAIL() << "loaded " << module.path;
    } catch (const VrinError& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.rfind("Printing is not available. ", 0), 0u) << message;
        EXPECT_NE(message.find(module.why), std::string::npos) << message;
        EXPECT_NE(message.find(module.path), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableModuleTest,
    ::testing::Values(
        UnusableModule{
            "Missing",
            QDir::temp().filePath(QStringLiteral("no-such-folder/vrin-print.so")).toStdString(),
            "No such file or directory"},
        UnusableModule{"WithoutTheEntry", VRIN_FAKE_MODULE_WITHOUT_ENTRY,
                       "vrin_print_module_entry"},
        UnusableModule{"OfAnotherVersion", VRIN_FAKE_MODULE_OTHER_VERSION,
                       "has interface version 2, and this program needs version 1"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vrin::test
