// SPDX-License-Identifier: MIT
#include "output/ExportMemory.h"

#include "base/Errors.h"
#include "flake/IntText.h"
#include "output/BitmapDepth.h"
#include "output/BmpWriter.h"
#include "ui/SaveFormats.h"

namespace vrin {

// Estimates the bytes an export holds at its peak and compares them with what the system has free.
// CheckExportMemory takes its figure from ExportMemoryNeed; neither allocates images nor keeps
// state between calls.
uint64_t ExportMemoryNeed(const ExportRequest& request, uint64_t images, uint64_t filesHeld) {
    // A negative side would turn into a huge number in the casts below.
    if (request.width <= 0 || request.height <= 0) {
        return 0;
    }
    const auto width = static_cast<uint64_t>(request.width);
    const auto height = static_cast<uint64_t>(request.height);
    uint64_t perImage = 0;
    uint64_t perFile = 0;
    switch (request.format) {
    case ExportFormat::Png:
        // A 6000 x 5000 image takes 120,000,000 bytes of pixels and 6001 * 5000 = 30,005,000 of
        // rows, 150,005,000 together.
        perImage = 4 * width * height + (width + 1) * height;
        break;
    case ExportFormat::Bmp:
        perImage = 4 * width * height;
        // Kept apart from perImage because a finished file can still be waiting to be written when
        // its image is no longer in use.
        perFile =
            BmpFileSize(request.width, request.height,
                        request.displayDepth ? BitmapDepthForScreen(*request.displayDepth) : 32);
        break;
    case ExportFormat::Svg:
    case ExportFormat::Pdf:
        break;
    }
    // The sides are at most 2^20, so one image takes under 2^43 bytes, and the counts are those of
    // threads and files in flight: no sum here comes near 2^64.
    return images * perImage + filesHeld * perFile;
}

void CheckExportMemory(const ExportRequest& request, uint64_t images, uint64_t filesHeld,
                       std::optional<int64_t> available, const std::string& remedy) {
    if (!available || *available < 0) {
        return;
    }
    const uint64_t need = ExportMemoryNeed(request, images, filesHeld);
    // The division rounds down: 1000 bytes available leave 1000 - 125 = 875. Subtracting an eighth
    // avoids the overflow that multiplying by seven could bring.
    const auto room = static_cast<uint64_t>(*available - *available / 8);
    if (need <= room) {
        return;
    }
    const std::string size = IntToStr(request.width) + " x " + IntToStr(request.height);
    const std::string what =
        images == 1 ? "The image of " + size + " pixels needs "
                    : std::to_string(images) + " images of " + size + " pixels at once need ";
    throw OutOfResourcesError(what + ui::ByteSizeText(static_cast<double>(need)) +
                              " of memory, and " +
                              ui::ByteSizeText(static_cast<double>(*available)) +
                              " is available, of which Vrin takes at most " +
                              ui::ByteSizeText(static_cast<double>(room)) + ": " + remedy);
}

} // namespace vrin
