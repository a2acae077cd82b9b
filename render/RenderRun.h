// SPDX-License-Identifier: MIT
// A whole vrin-render run: the command line read, the flakes planned, each file made (a series
// on all cores) and written in order through the careful file layer, the list and the progress
// bar printed. Returns the exit code: 0 when every file was written, 2 for a usage error (one
// line naming the option or value), 1 for any other failure (one line with the file's name and
// the reason, and a line naming the files written before it, which stay whole), 128 + the
// signal's number where a signal stopped it. A size that the format cannot hold, or a run whose
// images in flight at once need more memory than there is, is refused with 2 before anything is
// drawn.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ui/ImageMaker.h"

namespace vrin::render {

struct RenderIo {
    std::ostream& out; // images for -o -, the list, --help and --version
    std::ostream& err; // messages and the progress bar
    // The progress bar is drawn only on a terminal, and only once the run has taken a second.
    bool errIsTerminal = false;
    // Image bytes are not dumped on a terminal: -o - there needs --force.
    bool outIsTerminal = false;
    std::chrono::milliseconds progressAfter{1000};
    // Threads for a series where --jobs does not say; 0 takes one per core.
    unsigned threads = 0;
    // Where a run without --seed starts its series: a different value for every run.
    uint64_t randomSeed = 0;
    // The signal (SIGINT, SIGTERM or SIGHUP) that asks the run to stop, 0 while none has; polled
    // between the files and while a flake is drawn. A stopped run starts no new file, says which
    // files were written whole and ends with 128 + the signal's number, as shells expect.
    std::function<int()> stopSignal = nullptr;
    // The memory the run may take (base/SystemMemory.h) where given; the system's own otherwise.
    std::function<std::optional<int64_t>()> availableMemory = nullptr;
};

int RunRender(const std::vector<std::string>& arguments, ui::ImageMaker& images, RenderIo& io);

} // namespace vrin::render
