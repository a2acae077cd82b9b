// SPDX-License-Identifier: MIT
#include "output/FlakeExport.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "base/CarefulFile.h"
#include "base/Errors.h"
#include "base/SystemMemory.h"
#include "base/Version.h"
#include "flake/IntText.h"
#include "output/BitmapDepth.h"
#include "output/BmpWriter.h"
#include "output/ExportMemory.h"
#include "output/PalettePng.h"
#include "output/PdfSurface.h"
#include "output/SvgSurface.h"

namespace vrin {

namespace {

// Passes every operation on to `inner` and reports the share of the flake's lines drawn so far,
// scaled into `from` .. `to` of the whole job.
class ProgressSurface : public Surface {
  public:
    // The line count is an estimate of 30 lines a tooth, with a report after every fiftieth of it:
    // 20 teeth give 600 lines and a step of 12. The lower bounds of 1 keep both the division and
    // the remainder in LineTo away from zero. The progress function is held by reference and must
    // outlive this surface.
    ProgressSurface(Surface& inner, int32_t teeth, const ExportProgress& progress, double from,
                    double to)
        : inner_(inner), progress_(progress), from_(from), to_(to),
          lines_(30 * static_cast<int64_t>(std::clamp(teeth, 1, ArmProfile::Capacity))),
          step_(std::max<int64_t>(lines_ / 50, 1)) {}

    ColorRef PenColor() const override { return inner_.PenColor(); }
    void SetPenColor(ColorRef color) override { inner_.SetPenColor(color); }
    void SetPenWidth(int32_t width) override { inner_.SetPenWidth(width); }
    void SetBrushColor(ColorRef color) override { inner_.SetBrushColor(color); }
    void SetFontHeight(int32_t height) override { inner_.SetFontHeight(height); }
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        inner_.Rectangle(x1, y1, x2, y2);
    }
    void MoveTo(int32_t x, int32_t y) override { inner_.MoveTo(x, y); }
    void LineTo(int32_t x, int32_t y) override {
        inner_.LineTo(x, y);
        if (progress_ && ++drawn_ % step_ == 0) {
            const double share = std::min(1.0, static_cast<double>(drawn_) / lines_);
            progress_(from_ + (to_ - from_) * share);
        }
    }
    void TextOut(int32_t x, int32_t y, const std::string& text) override {
        inner_.TextOut(x, y, text);
    }

  private:
    Surface& inner_;
    const ExportProgress& progress_;
    double from_;
    double to_;
    int64_t lines_;
    int64_t step_;
    int64_t drawn_ = 0;
};

// Calling an empty std::function would throw std::bad_function_call, so a request without a
// progress function is passed over here.
void Report(const ExportRequest& request, double fraction) {
    if (request.progress) {
        request.progress(fraction);
    }
}

// The share of the whole job that drawing takes; encoding and writing take the rest.
constexpr double DrawShare = 0.4;
// Reported by FlakeFileBytes once the bytes exist. The rest up to 1.0 belongs to writing the file.
constexpr double EncodedShare = 0.9;

// The closing report brings the progress to DrawShare even where the flake drew fewer lines than
// ProgressSurface estimated, or stopped between two steps.
void DrawWithProgress(Surface& surface, const ExportRequest& request, ExportFlake& flake,
                      const FlakeOptions& options) {
    ProgressSurface counted(surface, flake.Teeth(), request.progress, 0.0, DrawShare);
    flake.Draw(counted, request.width, request.height, options);
    Report(request, DrawShare);
}

std::string PixelFileBytes(ui::ImageMaker& images, const ExportRequest& request, ExportFlake& flake,
                           const FlakeOptions& options, ui::ImageCanvas& canvas, PalettePng& png) {
    // Set for each file, since the canvas may be one kept from an earlier request with another
    // thread count.
    canvas.SetDrawThreads(request.drawThreads);
    DrawWithProgress(canvas.DrawingSurface(), request, flake, options);
    if (request.format == ExportFormat::Bmp) {
        // The depth can be read without a test because FlakeFileBytes fills it in for a BMP before
        // it comes here.
        return BmpBytes(canvas.Pixels(), BitmapDepthForScreen(*request.displayDepth));
    }
    std::vector<ui::ImageText> texts;
    if (!request.flakeNumber.empty()) {
        texts.push_back({"Flake Number", request.flakeNumber});
    }
    texts.push_back({"Software", SoftwareText()});
    // A flake's few colours go into a palette image written here; any other picture by the
    // platform's encoder.
    std::string bytes;
    // Where Encode returns false, the same pixels and texts go to the other encoder, so the
    // metadata asked for does not depend on which one writes the file.
    if (png.Encode(canvas.Pixels(), request.transparent, texts, bytes)) {
        return bytes;
    }
    return images.EncodePng(canvas.Pixels(), request.transparent, texts);
}

} // namespace

std::string SoftwareText() {
    return std::string("Vrin ") + ProgramVersion;
}

// Unlike DrawWithProgress, this makes no closing report: the last one may fall short of `to`, and
// a caller that needs the exact value reports it itself.
void DrawFlakeCounted(Surface& surface, ExportFlake& flake, int32_t width, int32_t height,
                      const FlakeOptions& options, const ExportProgress& progress, double from,
                      double to) {
    ProgressSurface counted(surface, flake.Teeth(), progress, from, to);
    flake.Draw(counted, width, height, options);
}

// The settings and the profile are references, so both must outlive this object, and a change made
// to them between two draws shows in the second.
void CurrentFlake::Draw(Surface& surface, int32_t width, int32_t height,
                        const FlakeOptions& options) {
    DrawFlake(surface, width, height, KeepProfileMode, settings_, profile_, options);
}

int32_t CurrentFlake::Teeth() const {
    return settings_.Comb.GetValue();
}

RecipeFlake::RecipeFlake(const FlakeRecipe& recipe) : recipe_(recipe) {
    if (!ApplyRecipe(recipe_, settings_)) {
        // A Core above Comb div 27, from a draw made before the Comb rule first ran: these
        // settings belong to no window, so they take the number's Core as it is.
        settings_.Core.SetMaxValue(std::max(settings_.Core.MaxValue(), recipe_.Core));
        // The maximum is raised first so that this value lies within the range. Taking the larger
        // of the two means the maximum is never lowered.
        settings_.Core.SetValue(recipe_.Core);
    }
}

void RecipeFlake::Draw(Surface& surface, int32_t width, int32_t height,
                       const FlakeOptions& options) {
    ReplayFlake(surface, width, height, recipe_, settings_, profile_, options);
}

namespace {

// "4294967295 bytes (4.0 GB)": exact at the edge of a limit, and readable.
std::string Bytes(uint64_t bytes) {
    return std::to_string(bytes) + " bytes (" + ui::ByteSizeText(static_cast<double>(bytes)) + ")";
}

} // namespace

void CheckExportRequest(const ExportRequest& request) {
    // Both limits are themselves allowed. Testing the sides first means that the BMP size below is
    // worked out from sides within the limits.
    if (request.width < ui::MinSaveSide || request.height < ui::MinSaveSide ||
        request.width > ui::MaxSaveSide || request.height > ui::MaxSaveSide) {
        throw VrinError("The size " + IntToStr(request.width) + " x " + IntToStr(request.height) +
                        " is outside " + IntToStr(ui::MinSaveSide) + " x " +
                        IntToStr(ui::MinSaveSide) + " to " + IntToStr(ui::MaxSaveSide) + " x " +
                        IntToStr(ui::MaxSaveSide) + " pixels");
    }
    if (request.transparent && !ui::SaveFormatHasTransparency(request.format)) {
        throw VrinError("A BMP file has no transparent background");
    }
    // Without a depth the file's size is unknown, and this test is left out. FlakeFileBytes fills
    // in the depth before it calls this function, so there the test runs for each BMP.
    if (request.format == ExportFormat::Bmp && request.displayDepth) {
        const int32_t bits = BitmapDepthForScreen(*request.displayDepth);
        const uint64_t size = BmpFileSize(request.width, request.height, bits);
        // At 32 bits, 40000 x 40000 pixels need 6,400,000,000 bytes for the rows alone and are
        // refused; at 16 bits the rows take 3,200,000,000 and fit.
        if (size > MaxBmpFileSize) {
            throw VrinError("A BMP file holds at most " + Bytes(MaxBmpFileSize) + ", and " +
                            IntToStr(request.width) + " x " + IntToStr(request.height) +
                            " pixels at " + IntToStr(bits) + " bits per pixel take " + Bytes(size) +
                            ": choose a smaller size, or PNG");
        }
    }
}

ExportWorkspace::ExportWorkspace() : png_(std::make_unique<PalettePng>()) {}

// Defined here because the header only declares PalettePng, and unique_ptr needs the complete type
// to delete it.
ExportWorkspace::~ExportWorkspace() = default;

ui::ImageCanvas& ExportWorkspace::Canvas(ui::ImageMaker& images, const ExportRequest& request) {
    // Restart comes last, so it is called only on an image that already matches. Where it returns
    // false, a new image is made as if none had been kept.
    if (canvas_ && width_ == request.width && height_ == request.height &&
        transparent_ == request.transparent && canvas_->Restart()) {
        return *canvas_;
    }
    // Releasing the old image first keeps two from being held at once. If making the new one
    // throws, canvas_ stays empty, and the test above then ignores the old size still recorded.
    canvas_.reset();
    canvas_ = request.transparent ? images.CreateTransparentImage(request.width, request.height)
                                  : images.CreateImage(request.width, request.height);
    width_ = request.width;
    height_ = request.height;
    transparent_ = request.transparent;
    return *canvas_;
}

std::string FlakeFileBytes(ui::ImageMaker& images, const ExportRequest& asked, ExportFlake& flake) {
    ExportRequest request = asked;
    // The depth goes into the copy before the checks, because both the format's limit and the
    // memory estimate depend on it.
    if (request.format == ExportFormat::Bmp && !request.displayDepth) {
        request.displayDepth = images.DisplayDepth();
    }
    // What the format cannot hold is said first; then whether the memory for it is there.
    CheckExportRequest(request);
    CheckExportMemory(request, 1, 1, AvailableMemory(), "choose a smaller size");
    ExportWorkspace workspace;
    // The second form checks the request again, but finds the depth set and does not ask the
    // platform twice. The workspace, with its image, is released on return.
    return FlakeFileBytes(images, request, flake, workspace);
}

// Makes no memory check of its own: a caller that brings a workspace has to call CheckExportMemory
// for all its images in flight.
std::string FlakeFileBytes(ui::ImageMaker& images, const ExportRequest& asked, ExportFlake& flake,
                           ExportWorkspace& workspace) {
    ExportRequest request = asked;
    if (request.format == ExportFormat::Bmp && !request.displayDepth) {
        request.displayDepth = images.DisplayDepth();
    }
    CheckExportRequest(request);
    // Comes after the check, so a refused request reports no progress.
    Report(request, 0.0);
    const FlakeOptions options{!request.transparent};
    std::string bytes;
    switch (request.format) {
    case ExportFormat::Bmp:
    case ExportFormat::Png:
        // The workspace's image is asked for only in this case, so an SVG or PDF in a series
        // leaves the kept image as it is.
        bytes = PixelFileBytes(images, request, flake, options, workspace.Canvas(images, request),
                               workspace.Png());
        break;
    case ExportFormat::Svg: {
        SvgSurface svg(request.width, request.height);
        DrawWithProgress(svg, request, flake, options);
        bytes = svg.Document({"Vrin", request.flakeNumber, SoftwareText()});
        break;
    }
    case ExportFormat::Pdf: {
        PdfSurface pdf(request.width, request.height);
        DrawWithProgress(pdf, request, flake, options);
        bytes = pdf.Document({"Vrin", request.flakeNumber, SoftwareText()});
        break;
    }
    }
    Report(request, EncodedShare);
    return bytes;
}

namespace {

// The fields not set here keep their defaults: no progress function, no display depth, and 0 draw
// threads.
ExportRequest FromDialog(const ui::SaveAsRequest& request, const std::string& flakeNumber) {
    ExportRequest exportRequest;
    exportRequest.format = request.format;
    exportRequest.width = request.width;
    exportRequest.height = request.height;
    exportRequest.transparent = request.transparent;
    exportRequest.flakeNumber = flakeNumber;
    return exportRequest;
}

// With Keep, a file that appears under the name after the dialog has closed makes the save fail
// instead of being overwritten.
ExistingFile ExistingFrom(const ui::SaveAsRequest& request) {
    return request.replaceExisting ? ExistingFile::Replace : ExistingFile::Keep;
}

} // namespace

void SaveFlakeAs(ui::ImageMaker& images, const ui::SaveAsRequest& request, ExportFlake& flake,
                 const std::string& flakeNumber) {
    SaveFlakeAs(images, request.path, FromDialog(request, flakeNumber), flake,
                ExistingFrom(request));
}

void SaveFlakeAs(ui::ImageMaker& images, const ui::SaveAsRequest& request, ExportFlake& flake,
                 const std::string& flakeNumber, int32_t displayDepth, ui::WorkProgress& progress) {
    ExportRequest exportRequest = FromDialog(request, flakeNumber);
    exportRequest.displayDepth = displayDepth;
    exportRequest.progress = [&progress](double fraction) { progress.Report(fraction); };
    const std::string bytes = FlakeFileBytes(images, exportRequest, flake);
    // The last point where a Cancel still counts: the bytes are complete, and nothing has touched
    // the disk yet.
    progress.CheckCancelled();
    WriteExportFile(request.path, bytes, ExistingFrom(request));
}

void WriteExportFile(const std::string& path, const std::string& bytes, ExistingFile existing) {
    if (existing == ExistingFile::Replace) {
        ReplaceFile(path, bytes);
        return;
    }
    try {
        WriteNewFile(path, bytes);
    } catch (const FileExistsError&) {
        // Rethrown as FileCreateError so that a taken name reaches callers as the same type as
        // other failures to create the file, with the system's text for EEXIST.
        throw FileCreateError(path, std::strerror(EEXIST));
    }
}

void SaveFlakeAs(ui::ImageMaker& images, const std::string& path, const ExportRequest& request,
                 ExportFlake& flake, ExistingFile existing) {
    // The bytes are made in full before the path is touched, so a failed draw or encoding leaves
    // an existing file unchanged.
    const std::string bytes = FlakeFileBytes(images, request, flake);
    WriteExportFile(path, bytes, existing);
    // The file is already written here, so a progress function that throws at this point does not
    // undo the save.
    Report(request, 1.0);
}

void SaveFlakeAs(ui::ImageMaker& images, const std::string& path, const ExportRequest& request,
                 const FlakeSettings& settings, ArmProfile& profile, ExistingFile existing) {
    CurrentFlake flake(settings, profile);
    SaveFlakeAs(images, path, request, flake, existing);
}

void SaveFlakeAs(ui::ImageMaker& images, const std::string& path, const ExportRequest& request,
                 const FlakeRecipe& recipe, ExistingFile existing) {
    // The recipe is applied in this constructor, so one it rejects throws before any image or file
    // is made.
    RecipeFlake flake(recipe);
    SaveFlakeAs(images, path, request, flake, existing);
}

} // namespace vrin
