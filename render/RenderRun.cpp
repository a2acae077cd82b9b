// SPDX-License-Identifier: MIT
#include "render/RenderRun.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include "base/Errors.h"
#include "base/ShownText.h"
#include "base/SystemMemory.h"
#include "output/BitmapNames.h"
#include "output/ExportMemory.h"
#include "render/InOrder.h"
#include "render/RenderPlan.h"

namespace vrin::render {

namespace {

constexpr const char* Program = "vrin-render";

// The bar on standard error: drawn over itself with a carriage return, once the run has taken
// longer than a second, and cleared at the end.
class ProgressBar {
  public:
    ProgressBar(std::ostream& err, bool terminal, std::chrono::milliseconds after, size_t total)
        : err_(err), terminal_(terminal), after_(after), total_(total),
          start_(std::chrono::steady_clock::now()) {}
    ~ProgressBar() { Clear(); }

    // Takes the bar off the line, so that a message can be written there.
    void Clear() {
        if (shown_) {
            err_ << '\r' << std::string(Width(), ' ') << '\r' << std::flush;
            shown_ = false;
        }
    }

    void Done(size_t done) {
        if (!terminal_ || total_ == 0) {
            return;
        }
        const auto elapsed = std::chrono::steady_clock::now() - start_;
        if (!shown_ && elapsed < after_) {
            return;
        }
        shown_ = true;
        const size_t filled = done * Bar / total_;
        err_ << '\r' << Program << ": [" << std::string(filled, '#')
             << std::string(Bar - filled, ' ') << "] " << done << "/" << total_ << std::flush;
    }

  private:
    static constexpr size_t Bar = 40;
    size_t Width() const { return std::strlen(Program) + Bar + 32; }
    std::ostream& err_;
    bool terminal_;
    std::chrono::milliseconds after_;
    size_t total_;
    std::chrono::steady_clock::time_point start_;
    bool shown_ = false;
};

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) {
        out += (out.empty() ? "" : " ") + ShownText(name);
    }
    return out;
}

// Thrown where a signal asks the run to stop; the run then ends with no file half written.
struct Stopped {
    int signal;
};

// Thrown where standard output takes no more text (a full disk, a closed pipe): the list or the
// help would be lost without a word.
struct OutputLost {
    int error;
};

// Writes text to standard output, flushed; throws OutputLost where it does not get there.
void WriteOut(std::ostream& out, const std::string& text) {
    errno = 0;
    out << text << std::flush;
    if (!out) {
        throw OutputLost{errno != 0 ? errno : EIO};
    }
}

std::string SignalName(int signal) {
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
#ifdef SIGHUP
    case SIGHUP:
        return "SIGHUP";
#endif
    default:
        return "signal " + std::to_string(signal);
    }
}

} // namespace

int RunRender(const std::vector<std::string>& arguments, ui::ImageMaker& images, RenderIo& io) {
    try {
        const RenderOptions options = ParseRenderOptions(arguments);
        if (options.help || options.version) {
            try {
                WriteOut(io.out, options.help ? HelpText() : VersionText());
            } catch (const OutputLost& lost) {
                io.err << Program
                       << ": Cannot write to standard output: " << std::strerror(lost.error)
                       << '\n';
                return 1;
            }
            return 0;
        }
        if (options.output == "-" && io.outIsTerminal && !options.force) {
            throw UsageError("-o - would write the image's bytes to the terminal; redirect "
                             "standard output, or add --force");
        }
        FlakeSeries series(options, io.randomSeed);
        ExportRequest request = series.Request();
        // A size that the format cannot hold is refused before anything is drawn.
        if (series.Format() == ExportFormat::Bmp) {
            request.displayDepth = images.DisplayDepth();
        }
        try {
            CheckExportRequest(request);
        } catch (const VrinError& refused) {
            throw UsageError("--size " + std::to_string(request.width) + "x" +
                             std::to_string(request.height) + ": " + refused.what());
        }
        // Names that are taken are refused before the first flake, without working the flakes
        // out; names by {number} are checked as each flake comes.
        const char* const exists = "File exists; --force replaces it";
        if (!options.force && !series.ToStandardOutput()) {
            if (const auto taken = FirstTakenName(series.Output(), series.Count())) {
                io.err << Program << ": Cannot create file \"" << ShownText(*taken) << "\". "
                       << exists << '\n';
                return 1;
            }
        }
        const ExistingFile existing = options.force ? ExistingFile::Replace : ExistingFile::Keep;
        const bool list = options.list;

        const size_t count = series.Count();
        const unsigned threads = options.jobs ? static_cast<unsigned>(*options.jobs)
                                 : io.threads != 0
                                     ? io.threads
                                     : std::max(1u, std::thread::hardware_concurrency());
        // Every image in flight at once is counted before the first is drawn: a series has one
        // per worker and the files that wait to be written; a single image is drawn on all the
        // threads.
        {
            const uint64_t images =
                count > 1 ? std::min<uint64_t>(std::max(1u, threads), count) : 1;
            const uint64_t held =
                count > 1 ? std::min<uint64_t>(ResultsInFlight(threads), count) : 1;
            try {
                CheckExportMemory(request, images, held,
                                  io.availableMemory ? io.availableMemory() : AvailableMemory(),
                                  images > 1 ? "choose a smaller --size or fewer --jobs"
                                             : "choose a smaller --size");
            } catch (const OutOfResourcesError& refused) {
                throw UsageError("--size " + std::to_string(request.width) + "x" +
                                 std::to_string(request.height) + ": " + refused.what());
            }
        }

        std::vector<std::string> written;
        const bool checkEachName = !options.force && !series.ToStandardOutput() &&
                                   series.Output().find("{number}") != std::string::npos;
        ProgressBar bar(io.err, io.errIsTerminal, io.progressAfter, count);
        const auto checkStop = [&io] {
            if (io.stopSignal) {
                if (const int signal = io.stopSignal(); signal != 0) {
                    throw Stopped{signal};
                }
            }
        };
        // One workspace per worker, so that each keeps its image and buffers from flake to flake.
        std::vector<ExportWorkspace> workspaces(std::max(1u, threads));
        try {
            MakeInOrder(
                count, threads,
                [&](size_t i, unsigned worker) {
                    checkStop();
                    const PlannedFlake planned = series.At(i);
                    if (checkEachName && NameTaken(planned.fileName)) {
                        throw FileCreateError(planned.fileName, exists);
                    }
                    ExportRequest one = request;
                    one.flakeNumber = planned.number;
                    one.progress = [&checkStop](double) { checkStop(); };
                    // One flake per worker in a series; a single image on all of them.
                    one.drawThreads = count > 1 ? 1 : threads;
                    RecipeFlake flake(planned.recipe);
                    return FlakeFileBytes(images, one, flake, workspaces[worker]);
                },
                [&](size_t i, std::string& bytes) {
                    checkStop();
                    // Kept until it is written, so that a failure can name it.
                    const PlannedFlake flake = series.At(i);
                    if (series.ToStandardOutput()) {
                        io.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                        io.out.flush();
                        if (!io.out) {
                            throw StreamWriteError(std::strerror(errno));
                        }
                        series.Forget(i);
                        return;
                    }
                    WriteExportFile(flake.fileName, bytes, existing);
                    written.push_back(flake.fileName);
                    if (list) {
                        WriteOut(io.out, flake.fileName + '\t' + flake.number + '\n');
                    }
                    bar.Done(written.size());
                    series.Forget(i);
                });
        } catch (const OutputLost& lost) {
            bar.Clear();
            io.err << Program
                   << ": Cannot write the list to standard output: " << std::strerror(lost.error)
                   << '\n';
            if (!written.empty()) {
                io.err << Program << ": written before the failure, whole: " << Joined(written)
                       << '\n';
            }
            return 1;
        } catch (const Stopped& stop) {
            bar.Clear();
            io.err << Program << ": stopped by " << SignalName(stop.signal)
                   << "; no file is left partly written\n";
            if (!written.empty()) {
                io.err << Program << ": written before the stop, whole: " << Joined(written)
                       << '\n';
            }
            return 128 + stop.signal;
        } catch (const std::exception& error) {
            bar.Clear();
            // The flakes are handed on in order, so the one that failed follows the last written.
            std::string failed = "standard output";
            if (!series.ToStandardOutput()) {
                try {
                    failed = ShownText(series.At(written.size()).fileName);
                } catch (const std::exception&) {
                    failed.clear(); // a name given twice: the message names it
                }
            }
            const std::string message = error.what();
            io.err << Program << ": ";
            if (!failed.empty() && message.find("\"" + failed + "\"") == std::string::npos) {
                io.err << "Cannot write \"" << failed << "\": ";
            }
            io.err << message << '\n';
            if (!written.empty()) {
                io.err << Program << ": written before the failure, whole: " << Joined(written)
                       << '\n';
            }
            return 1;
        }
        return 0;
    } catch (const UsageError& error) {
        io.err << Program << ": " << error.what() << '\n';
        return 2;
    } catch (const std::exception& error) {
        io.err << Program << ": " << error.what() << '\n';
        return 1;
    }
}

} // namespace vrin::render
