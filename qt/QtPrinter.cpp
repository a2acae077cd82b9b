// SPDX-License-Identifier: MIT
#include "qt/QtPrinter.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <exception>
#include <vector>

#include "base/Errors.h"
#include "qt/PrintPage.h"
#include "qt/PrintSpooler.h"
#include "qt/ServerTalk.h"

namespace vrin {

namespace {

using Kind = PrinterError::Kind;

// Holds the program's one PrinterObject. The reference to the pointer itself goes out, so that
// Printer() can fill it and destroyPrinter() can empty it.
std::unique_ptr<PrinterObject>& instance() {
    static std::unique_ptr<PrinterObject> printer;
    return printer;
}

// The printer object goes with the application object, while fonts and the paint system exist.
void destroyPrinter() {
    instance().reset();
}

} // namespace

QPageLayout LandscapeLayout(const QPageLayout& portrait) {
    // A layout that is already landscape comes back as it is, so its margins are not turned a
    // second time.
    if (portrait.orientation() == QPageLayout::Landscape) {
        return portrait;
    }
    // Turning the sheet anticlockwise brings its bottom edge to the left, its left edge to the
    // top, its top edge to the right and its right edge to the bottom.
    const auto turn = [](const QMarginsF& m) {
        // QMarginsF takes left, top, right, bottom: margins of 10, 20, 30, 40 in that order become
        // 40, 10, 20, 30.
        return QMarginsF(m.bottom(), m.left(), m.top(), m.right());
    };
    // The margins and their minimums turn together, so each margin is still held against the limit
    // of its own paper edge.
    return QPageLayout(portrait.pageSize(), QPageLayout::Landscape, turn(portrait.margins()),
                       portrait.units(), turn(portrait.minimumMargins()));
}

PrinterObject::PrinterObject() = default;

PrinterObject::~PrinterObject() {
    Abort();
}

void PrinterObject::talkToServer(const std::function<void()>& work) {
    RunWhileDispatching(work);
}

// choice_ is set only at the very end, so a failure anywhere leaves it empty and the next call
// tries again from the start. Once set, it is returned without asking the server.
const PrinterObject::Choice& PrinterObject::choosePrinter() {
    if (choice_) {
        return *choice_;
    }
    // Qt's printer list asks the server without a bound: make sure it answers at all.
    std::string silent;
    talkToServer([&silent] { silent = PrintServerProblem(); });
    if (!silent.empty()) {
        throw PrinterError(Kind::NoDefaultPrinter, silent);
    }
    const QList<QPrinterInfo> installed = QPrinterInfo::availablePrinters();
    if (installed.isEmpty()) {
        // An empty list can also mean that the server stopped answering after the first check, so
        // it is asked again before the blame falls on a missing printer.
        const std::string problem = PrintServerProblem();
        throw PrinterError(Kind::NoDefaultPrinter,
                           problem.empty() ? std::string("No printer is installed") : problem);
    }
    const QPrinterInfo chosen = QPrinterInfo::defaultPrinter();
    if (chosen.isNull()) {
        throw PrinterError(Kind::NoDefaultPrinter);
    }
    const QString name = chosen.printerName();
    const bool isInstalled =
        std::any_of(installed.begin(), installed.end(),
                    [&](const QPrinterInfo& info) { return info.printerName() == name; });
    if (!isInstalled) {
        throw PrinterError(Kind::NoDefaultPrinter,
                           "The default printer " + Quoted(name) + " is not installed");
    }
    if (!chosen.defaultPageSize().isValid()) {
        throw PrinterError(Kind::NotSupported,
                           "The printer " + Quoted(name) + " supplies no page settings");
    }
    // The printer's own defaults: paper and printable area, as Qt reads them from the queue.
    const QPrinter device(chosen, QPrinter::HighResolution);
    if (!device.isValid()) {
        throw PrinterError(Kind::NotSupported,
                           "The printer " + Quoted(name) + " supplies no device settings");
    }
    QPageLayout defaults = device.pageLayout();
    // The kept layout is portrait whatever the queue's default is, since JobLayout turns it for
    // landscape jobs.
    defaults.setOrientation(QPageLayout::Portrait);
    int resolution = 0;
    talkToServer(
        [&resolution, queue = name.toStdString()] { resolution = QueueDefaultResolution(queue); });
    // Without a positive answer from the queue, the resolution that QPrinter reports is used.
    if (resolution <= 0) {
        resolution = device.resolution();
    }
    choice_ = Choice{name, defaults, resolution};
    return *choice_;
}

void PrinterObject::SetOrientation(QPageLayout::Orientation orientation) {
    state_.SetUp([&] {
        // The choice comes first: if it throws, the orientation stays as it was.
        choosePrinter();
        orientation_ = orientation;
    });
}

void PrinterObject::SetOrientation(ui::Orientation orientation) {
    SetOrientation(orientation == ui::Orientation::Landscape ? QPageLayout::Landscape
                                                             : QPageLayout::Portrait);
}

QString PrinterObject::PrinterName() const {
    return choice_ ? choice_->name : QString();
}

int PrinterObject::Resolution() const {
    return choice_ ? choice_->resolution : 0;
}

QPageLayout PrinterObject::JobLayout() const {
    if (!choice_) {
        return QPageLayout();
    }
    // Worked out afresh from the portrait defaults on each call, so changing the orientation back
    // and forth never adds up turns.
    return orientation_ == QPageLayout::Landscape ? LandscapeLayout(choice_->defaults)
                                                  : choice_->defaults;
}

void PrinterObject::BeginDoc() {
    state_.Begin(
        [this] {
            const Choice& choice = choosePrinter();
            job_ = std::make_unique<PrintPage>(choice.name, JobLayout(), choice.resolution, title_);
            // The canvas only borrows the writer, which belongs to job_, and needs it before Begin
            // can open the page.
            canvas_.SetDevice(&job_->Writer());
            if (!canvas_.Begin()) {
                throw PrinterError(Kind::InvalidPrinter,
                                   "Cannot open the page " + Quoted(job_->Path()));
            }
        },
        [this] { closeJob(); });
}

void PrinterObject::closeJob() {
    // The canvas lets go of the writer before job_ destroys it. Both steps also work when no job,
    // or only half of one, was opened.
    canvas_.SetDevice(nullptr);
    job_.reset();
}

int32_t PrinterObject::PageWidth() const {
    return job_ ? job_->Writer().width() : 0;
}

int32_t PrinterObject::PageHeight() const {
    return job_ ? job_->Writer().height() : 0;
}

void PrinterObject::EndDoc() {
    // The job stays open, and its page file with it, until the spooler has answered.
    state_.End(
        [this] {
            // Clears what an Abort during an earlier hand-over left behind, before the server
            // thread starts to look at the flag.
            cancelled_.store(false);
            // The order matters: the drawing ends while the writer is still attached, then the
            // canvas lets go, then the page is closed with word of whether the drawing ended well.
            // The file has to be complete before its path goes to the spooler.
            const bool ended = canvas_.Finish();
            canvas_.SetDevice(nullptr);
            job_->Close(ended);
            int jobId = 0;
            // The thread gets its own copies of the names and the orientation, because events
            // dispatched meanwhile may call SetTitle here. Of the object's members it shares only
            // the atomic cancelled_.
            talkToServer([this, &jobId, queue = choice_->name.toStdString(),
                          path = job_->Path().toStdString(), title = title_.toStdString(),
                          landscape = orientation_ == QPageLayout::Landscape] {
                std::vector<JobOption> options;
                if (landscape) {
                    // In IPP, 4 stands for landscape; a portrait job sends no option.
                    options.push_back({"orientation-requested", "4"});
                }
                jobId = SubmitPdfJob(queue, path, title, options, &cancelled_);
            });
            // Reached only when the hand-over did not throw, so a refused job leaves the previous
            // id in place.
            lastJobId_ = jobId;
        },
        [this] { closeJob(); });
}

void PrinterObject::Abort() {
    // The first action closes an open job. The second, for a hand-over, only sets the flag, since
    // the server thread still needs the job's file.
    state_.Abort([this] { closeJob(); }, [this] { cancelled_.store(true); });
}

PrinterObject& Printer() {
    std::unique_ptr<PrinterObject>& printer = instance();
    if (!printer) {
        printer = std::make_unique<PrinterObject>();
        // Registered together with the making of the object, so a run that never prints has
        // nothing to clean up.
        qAddPostRoutine(destroyPrinter);
    }
    return *printer;
}

} // namespace vrin
