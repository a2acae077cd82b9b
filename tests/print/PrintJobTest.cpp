// SPDX-License-Identifier: MIT
// Printing to a real CUPS server: what the server received and what its printer printed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinterInfo>

#include <cmath>
#include <csignal>
#include <functional>
#include <vector>

#include "PdfPage.h"
#include "PrintTestSupport.h"
#include "flake/FlakeRenderer.h"
#include "output/FlakePrinter.h"
#include "qt/QtPrinter.h"

namespace vrin::test {
namespace {

const QRgb SkyBlue = ToRgb(0xFFAA00);
const QRgb Paper = qRgb(255, 255, 255);

TEST_F(PrintTest, OneLandscapePageTitledVrin000OnAPortraitQueue) {
    server->addQueue(QStringLiteral("Vrin-Test"), true);
    const ServerJob job = PrintAndWait();

    EXPECT_EQ(job.queue, "Vrin-Test");
    EXPECT_EQ(job.title, "Vrin000");
    EXPECT_EQ(job.state, 9) << "the job did not complete";
    EXPECT_EQ(job.orientation, 4) << "the job is not marked landscape";
    ASSERT_EQ(server->jobs().size(), 1u);

    const PdfInfo received = ReadPdfInfo(server->documentFile(job.id));
    EXPECT_EQ(received.pages, 1);
    EXPECT_EQ(received.title, QStringLiteral("Vrin000"));
    EXPECT_GT(received.width, received.height) << "the page sent is not landscape";
    EXPECT_NEAR(received.width, SheetHeight, 1);
    EXPECT_NEAR(received.height, SheetWidth, 1);

    // The printed sheet: portrait paper, the landscape page turned onto it, and the background
    // covering exactly the printer's printable area.
    const QString printed = server->outputFile(QStringLiteral("Vrin-Test"));
    EXPECT_EQ(ReadPdfInfo(printed).pages, 1);
    const QImage sheet = RenderPdfPage(printed, 72);
    ASSERT_EQ(sheet.size(), QSize(SheetWidth, SheetHeight));
    const QRect background = Extent(sheet, [](QRgb c) { return c == SkyBlue; });
    const QRect expected = SheetPrintableArea();
    EXPECT_TRUE(Near(background.left(), expected.left(), 1) &&
                Near(background.top(), expected.top(), 1) &&
                Near(background.right(), expected.right(), 1) &&
                Near(background.bottom(), expected.bottom(), 1))
        << "background at (" << background.left() << ", " << background.top() << ")-("
        << background.right() << ", " << background.bottom() << ")";
}

// The flake lies in the square of the printable area's height at its left, the arms reaching 95 %
// of the way to the square's edges: measured on the page the server received.
TEST_F(PrintTest, TheFlakeIsScaledToThePrintableAreaOfTheLandscapePage) {
    server->addQueue(QStringLiteral("Vrin-Test"), true);
    settings.Information.SetItemIndex(1); // no text beside the flake
    const ServerJob job = PrintAndWait();
    ASSERT_EQ(job.state, 9);

    const QImage page = RenderPdfPage(server->documentFile(job.id), 72);
    ASSERT_EQ(page.size(), QSize(SheetHeight, SheetWidth));
    const QRect area = LandscapePrintableArea();
    const QRect background = Extent(page, [](QRgb c) { return c != Paper; });
    EXPECT_TRUE(Near(background.left(), area.left(), 1) && Near(background.top(), area.top(), 1) &&
                Near(background.right(), area.right(), 1) &&
                Near(background.bottom(), area.bottom(), 1))
        << "drawing at (" << background.left() << ", " << background.top() << ")-("
        << background.right() << ", " << background.bottom() << ")";

    const QRect flake = Extent(page, [](QRgb c) { return c != Paper && c != SkyBlue; });
    const double size = area.height() + 1; // the height is the smaller side
    const double reach = 0.95 * size / 2;  // centre to the last tooth
    const double cx = area.left() + size / 2;
    const double cy = area.top() + size / 2;
    const int tolerance = 3; // the pen's width and rounding
    EXPECT_TRUE(Near(flake.left(), static_cast<int>(std::lround(cx - reach)), tolerance) &&
                Near(flake.right(), static_cast<int>(std::lround(cx + reach)), tolerance))
        << "flake across " << flake.left() << ".." << flake.right() << ", expected " << cx - reach
        << ".." << cx + reach;
    const double rise = reach * std::sin(M_PI / 3); // the 60-degree arms
    EXPECT_TRUE(Near(flake.top(), static_cast<int>(std::lround(cy - rise)), tolerance) &&
                Near(flake.bottom(), static_cast<int>(std::lround(cy + rise)), tolerance))
        << "flake down " << flake.top() << ".." << flake.bottom() << ", expected " << cy - rise
        << ".." << cy + rise;
}

// Mode 3 keeps the profile: two prints without a Test Draw between them draw the same outline,
// each with tooth colours drawn anew.
TEST_F(PrintTest, TwoPrintsWithoutATestDrawHaveTheSameShapeAndNewColours) {
    server->addQueue(QStringLiteral("Vrin-Test"), true);
    settings.Information.SetItemIndex(1);
    PortableRandom seeded(20240607);
    {
        ScopedRandomSource use(seeded);
        profile.GenerateProfile(settings.Comb.GetValue());
    }
    const int32_t c = settings.Color.GetValue();
    std::vector<QImage> pages;
    for (bool highest : {false, true}) {
        FixedDraws draws(highest);
        ScopedRandomSource use(draws);
        const ServerJob job = PrintAndWait();
        ASSERT_EQ(job.state, 9);
        pages.push_back(RenderPdfPage(server->documentFile(job.id), 72));
    }
    const auto teeth = [](QRgb c) { return c != Paper && c != SkyBlue; };
    const QRgb lowest = ToRgb(ToothColor(c, 0));
    const QRgb highest = ToRgb(ToothColor(c, c - 1));
    int toothPixels = 0;
    int differing = 0;
    for (int y = 0; y < pages[0].height(); ++y) {
        for (int x = 0; x < pages[0].width(); ++x) {
            const QRgb first = pages[0].pixel(x, y);
            const QRgb second = pages[1].pixel(x, y);
            if (teeth(first) != teeth(second)) {
                ++differing;
            } else if (teeth(first)) {
                ++toothPixels;
                EXPECT_EQ(first, lowest) << "at " << x << ", " << y;
                EXPECT_EQ(second, highest) << "at " << x << ", " << y;
                if (first != lowest || second != highest) {
                    return;
                }
            }
        }
    }
    EXPECT_EQ(differing, 0) << "the outlines differ";
    EXPECT_GT(toothPixels, 10000);
}

// Every job is drawn on the same page surface, which keeps its pen between jobs: with no
// background item chosen the page takes the pen's colour, black at first and later the colour of
// the previous job's last tooth.
TEST_F(PrintTest, ThePageSurfaceKeepsItsPenBetweenJobs) {
    server->addQueue(QStringLiteral("Vrin-Test"), true);
    settings.Information.SetItemIndex(1);
    const auto backgroundOf = [&] {
        const ServerJob job = PrintAndWait();
        EXPECT_EQ(job.state, 9);
        const QImage page = RenderPdfPage(server->documentFile(job.id), 72);
        const QRect area = LandscapePrintableArea();
        return page.pixel(area.left() + 2, area.bottom() - 2); // a corner the flake leaves free
    };
    FixedDraws draws(false);
    ScopedRandomSource use(draws);
    settings.BgColor.SetItemIndex(-1);
    EXPECT_EQ(backgroundOf(), qRgb(0, 0, 0));
    settings.BgColor.SetItemIndex(1);
    EXPECT_EQ(backgroundOf(), SkyBlue);
    settings.BgColor.SetItemIndex(-1);
    EXPECT_EQ(backgroundOf(), ToRgb(ToothColor(settings.Color.GetValue(), 0)));
}

// The printer is chosen at the first Print and kept: a later change of the system's default
// printer leaves the run printing where it began.
TEST_F(PrintTest, TheDefaultPrinterOfTheFirstPrintStaysForTheRun) {
    server->addQueue(QStringLiteral("First"), true);
    server->addQueue(QStringLiteral("Second"), false);
    EXPECT_EQ(PrintAndWait().queue, "First");

    server->client(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Second")});
    ASSERT_EQ(QPrinterInfo::defaultPrinter().printerName(), QStringLiteral("Second"))
        << "the system's default did not change";
    const ServerJob second = PrintAndWait();
    EXPECT_EQ(second.queue, "First");
    EXPECT_EQ(second.state, 9);
    EXPECT_EQ(server->jobs().size(), 2u);
}

// A Print while a job is still open is refused and leaves that job to carry on.
TEST_F(PrintTest, APrintWhileAJobIsOpenIsRefusedAndTheOpenJobCarriesOn) {
    server->addQueue(QStringLiteral("Vrin-Test"), true);
    PrinterObject& printer = Printer();
    printer.SetTitle(QStringLiteral("Open job"));
    printer.BeginDoc();

    for (const auto& attempt : std::vector<std::function<void()>>{
             [&] { PrintFlake(Printer(), settings, profile); }, [&] { printer.BeginDoc(); },
             [&] { printer.SetOrientation(QPageLayout::Landscape); }}) {
        const std::optional<PrinterError> refused = PrinterFailure(attempt);
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->GetKind(), PrinterError::Kind::PrintingInProgress);
        EXPECT_STREQ(refused->what(), "Printing in progress");
        EXPECT_TRUE(printer.Printing());
    }
    printer.EndDoc();
    const ServerJob open = server->waitUntilFinished(printer.LastJobId());
    EXPECT_EQ(open.title, "Open job");
    EXPECT_EQ(open.state, 9);

    const ServerJob next = PrintAndWait();
    EXPECT_EQ(next.title, "Vrin000");
    EXPECT_EQ(server->jobs().size(), 2u);
}

// The private server, stopped where it is until the object goes: a client asking it anything
// waits meanwhile.
class HeldServer {
  public:
    explicit HeldServer(const PrintServer& server) {
        QFile file(server.folder() + QStringLiteral("/cupsd.pid"));
        if (file.open(QIODevice::ReadOnly)) {
            pid_ = file.readAll().trimmed().toInt();
        }
        if (pid_ > 0 && kill(pid_, SIGSTOP) != 0) {
            pid_ = 0;
        }
    }
    ~HeldServer() { Release(); }
    HeldServer(const HeldServer&) = delete;
    HeldServer& operator=(const HeldServer&) = delete;

    bool Held() const { return pid_ > 0; }
    void Release() {
        if (pid_ > 0) {
            kill(pid_, SIGCONT);
            pid_ = 0;
        }
    }

  private:
    pid_t pid_ = 0;
};

// What the printer did when a handler called it while the job was being handed over; the
// handler runs from the window's events, which the hand-over keeps dispatching.
struct DuringHandOver {
    bool ran = false;
    bool printing = false;
    std::optional<PrinterError> endDoc;
    std::optional<PrinterError> beginDoc;
};

// EndDoc and BeginDoc from a handler during the hand-over are refused; Abort then asks for the
// job to end, which it does while the server does not hold it yet: nothing reaches the queue,
// EndDoc says the job was cancelled, and the printer prints the next job.
TEST_F(PrintTest, AnAbortDuringTheHandOverCancelsTheJobBeforeTheServerHoldsIt) {
    server->addQueue(QStringLiteral("Vrin-Test"), true);
    PrinterObject& printer = Printer();
    printer.SetTitle(QStringLiteral("Cancelled"));
    printer.BeginDoc();
    printer.Canvas().MoveTo(10, 10);
    printer.Canvas().LineTo(200, 200);

    HeldServer held(*server);
    ASSERT_TRUE(held.Held()) << "the private server could not be stopped";
    DuringHandOver during;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            during.ran = true;
            during.printing = printer.Printing();
            during.endDoc = PrinterFailure([&] { printer.EndDoc(); });
            during.beginDoc = PrinterFailure([&] { printer.BeginDoc(); });
            printer.Abort();
            held.Release();
        },
        Qt::QueuedConnection);
    const std::optional<PrinterError> ended = PrinterFailure([&] { printer.EndDoc(); });
    held.Release();

    ASSERT_TRUE(during.ran) << "the hand-over took no events";
    EXPECT_TRUE(during.printing);
    for (const std::optional<PrinterError>& refused : {during.endDoc, during.beginDoc}) {
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->GetKind(), PrinterError::Kind::PrintingInProgress);
    }
    ASSERT_TRUE(ended.has_value()) << "a cancelled job was reported as printed";
    EXPECT_EQ(ended->GetKind(), PrinterError::Kind::JobRefused);
    EXPECT_STREQ(ended->what(),
                 "The printing system did not accept the print job. The print job was cancelled");
    EXPECT_FALSE(printer.Printing());
    EXPECT_TRUE(server->jobs().empty());

    const ServerJob next = PrintAndWait();
    EXPECT_EQ(next.title, "Vrin000");
    EXPECT_EQ(next.state, 9);
    EXPECT_EQ(server->jobs().size(), 1u);
}

TEST_F(PrintTest, AQueueWithoutPageSettingsIsNotSupported) {
    server->addRawQueue(QStringLiteral("Raw"), true);
    const std::optional<PrinterError> failure =
        PrinterFailure([&] { PrintFlake(Printer(), settings, profile); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->GetKind(), PrinterError::Kind::NotSupported);
    EXPECT_EQ(std::string(failure->what()),
              "Operation not supported on selected printer. The printer \"Raw\" supplies no page "
              "settings");
    EXPECT_TRUE(server->jobs().empty());
    EXPECT_FALSE(Printer().Printing());
}

// Without a default printer nothing is printed and the printer stays unchosen.
struct NoDefaultCase {
    const char* name;
    std::function<void(PrintServer&)> arrange;
    const char* message;
};

void PrintTo(const NoDefaultCase& c, std::ostream* os) {
    *os << c.name;
}

class NoDefaultPrinterTest : public PrintTest,
                             public ::testing::WithParamInterface<NoDefaultCase> {};

TEST_P(NoDefaultPrinterTest, GivesTheMissingPrinterErrorAndPrintsNothing) {
    GetParam().arrange(*server);
    const std::optional<PrinterError> failure =
        PrinterFailure([&] { PrintFlake(Printer(), settings, profile); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->GetKind(), PrinterError::Kind::NoDefaultPrinter);
    EXPECT_EQ(std::string(failure->what()).rfind(GetParam().message, 0), 0u) << failure->what();
    EXPECT_TRUE(Printer().PrinterName().isEmpty());
    EXPECT_FALSE(Printer().Printing());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoDefaultPrinterTest,
    ::testing::Values(
        NoDefaultCase{"NoPrinterInstalled", [](PrintServer&) {},
                      "There is no default printer currently selected. No printer is installed"},
        NoDefaultCase{"NoneChosenAsDefault",
                      [](PrintServer& s) { s.addQueue(QStringLiteral("Vrin-Test"), false); },
                      "There is no default printer currently selected"},
        NoDefaultCase{"TheNamedDefaultIsNotInstalled",
                      [](PrintServer& s) {
                          s.addQueue(QStringLiteral("Vrin-Test"), false);
                          qputenv("PRINTER", "Gone");
                      },
                      "There is no default printer currently selected"},
        NoDefaultCase{"NoPrintServer", [](PrintServer& s) { s.stop(); },
                      "There is no default printer currently selected. The print server"}),
    [](const auto& info) { return std::string(info.param.name); });

// A job that the printing system does not take is an error, not a silent success; once the queue
// takes jobs again, printing works.
struct RefusalCase {
    const char* name;
    std::function<void(PrintServer&)> refuse;
    std::function<void(PrintServer&)> repair; // none: the server cannot come back
    const char* detail;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedJobTest : public PrintTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedJobTest, IsReportedAndNothingIsQueued) {
    server->addQueue(QStringLiteral("Vrin-Test"), true);
    ASSERT_EQ(PrintAndWait().state, 9);

    GetParam().refuse(*server);
    const size_t jobsBefore = GetParam().repair ? server->jobs().size() : 0;
    const std::optional<PrinterError> failure =
        PrinterFailure([&] { PrintFlake(Printer(), settings, profile); });
    ASSERT_TRUE(failure.has_value()) << "a refused job was reported as printed";
    EXPECT_EQ(failure->GetKind(), PrinterError::Kind::JobRefused);
    const std::string message = failure->what();
    EXPECT_EQ(message.rfind("The printing system did not accept the print job. ", 0), 0u)
        << message;
    EXPECT_NE(message.find(GetParam().detail), std::string::npos) << message;
    EXPECT_FALSE(Printer().Printing());
    if (!GetParam().repair) {
        return;
    }
    EXPECT_EQ(server->jobs().size(), jobsBefore) << "the refused job was queued";
    GetParam().repair(*server);
    EXPECT_EQ(PrintAndWait().state, 9);
    EXPECT_EQ(server->jobs().size(), jobsBefore + 1);
}

// A page that cannot be made is an invalid printer; nothing reaches the server and the next Print,
// with room for its page, works.
struct PageFailureCase {
    const char* name;
    // Where the pages go, or mount options for a small disk made there.
    const char* folder;
    const char* mountOptions;
    const char* detail;
};

void PrintTo(const PageFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class PageFailureTest : public PrintTest, public ::testing::WithParamInterface<PageFailureCase> {};

TEST_P(PageFailureTest, IsAnInvalidPrinterAndQueuesNothing) {
    server->addQueue(QStringLiteral("Vrin-Test"), true);
    ASSERT_EQ(PrintAndWait().state, 9); // the printer is chosen while the usual folder works
    const QByteArray usualTemp = qgetenv("TMPDIR");
    QString folder = QString::fromLatin1(GetParam().folder);
    if (GetParam().mountOptions != nullptr) {
        folder = server->folder() + QStringLiteral("/small");
        QDir().mkpath(folder);
        runTool(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QString::fromLatin1(GetParam().mountOptions), QStringLiteral("tmpfs"), folder});
    }
    qputenv("TMPDIR", folder.toLocal8Bit());
    const std::optional<PrinterError> failure =
        PrinterFailure([&] { PrintFlake(Printer(), settings, profile); });
    if (usualTemp.isEmpty()) {
        qunsetenv("TMPDIR");
    } else {
        qputenv("TMPDIR", usualTemp);
    }
    if (GetParam().mountOptions != nullptr) {
        runTool(QStringLiteral("umount"), {folder});
    }
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->GetKind(), PrinterError::Kind::InvalidPrinter);
    const std::string message = failure->what();
    EXPECT_EQ(message.rfind("Printer selected is not valid. ", 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().detail), std::string::npos) << message;
    EXPECT_FALSE(Printer().Printing());
    EXPECT_EQ(server->jobs().size(), 1u);

    EXPECT_EQ(PrintAndWait().state, 9);
    EXPECT_EQ(server->jobs().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageFailureTest,
    ::testing::Values(PageFailureCase{"NoFolderForThePage", "/dev/null", nullptr,
                                      "Cannot create a folder for the page in \"/dev/null\""},
                      // Room for the job's folder but for no file in it.
                      PageFailureCase{"PageFileCannotBeOpened", nullptr, "nr_inodes=2,size=1m",
                                      "Cannot open the page"},
                      PageFailureCase{"DiskFullWhileWritingThePage", nullptr, "size=8k",
                                      "The page could not be written completely"}),
    [](const auto& info) { return std::string(info.param.name); });

void queueCommand(PrintServer& s, const QString& program, QStringList arguments = {}) {
    arguments << QStringLiteral("Vrin-Test");
    s.client(program, arguments);
}

// The server's access rules for the queue: "refuse-jobs" (in cups-server.sh) or "default".
void setPolicy(PrintServer& s, const char* policy) {
    s.client(QStringLiteral("lpadmin"),
             {QStringLiteral("-p"), QStringLiteral("Vrin-Test"), QStringLiteral("-o"),
              QStringLiteral("printer-op-policy=") + policy});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedJobTest,
    ::testing::Values(
        RefusalCase{"QueueStopped",
                    [](PrintServer& s) {
                        queueCommand(s, QStringLiteral("cupsdisable"),
                                     {QStringLiteral("-r"), QStringLiteral("Paper jam")});
                    },
                    [](PrintServer& s) { queueCommand(s, QStringLiteral("cupsenable")); },
                    "The printer \"Vrin-Test\" is stopped (Paper jam)"},
        RefusalCase{"QueueRejectingJobs",
                    [](PrintServer& s) {
                        queueCommand(s, QStringLiteral("cupsreject"),
                                     {QStringLiteral("-r"), QStringLiteral("Maintenance")});
                    },
                    [](PrintServer& s) { queueCommand(s, QStringLiteral("cupsaccept")); },
                    "The printer \"Vrin-Test\" is not accepting jobs (Maintenance)"},
        RefusalCase{"QueueRemoved",
                    [](PrintServer& s) {
                        s.client(QStringLiteral("lpadmin"),
                                 {QStringLiteral("-x"), QStringLiteral("Vrin-Test")});
                    },
                    [](PrintServer& s) { s.addQueue(QStringLiteral("Vrin-Test"), true); },
                    "The printer \"Vrin-Test\" is no longer installed"},
        // A refusal the queue's state does not announce: the server turns the job down.
        RefusalCase{"ServerForbidsJobs", [](PrintServer& s) { setPolicy(s, "refuse-jobs"); },
                    [](PrintServer& s) { setPolicy(s, "default"); },
                    "The printer \"Vrin-Test\" refused the job: Forbidden"},
        RefusalCase{"ServerGone", [](PrintServer& s) { s.stop(); }, nullptr,
                    "The print server \""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vrin::test
