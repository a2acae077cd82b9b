// SPDX-License-Identifier: MIT
// Save As: one flake written as a BMP, PNG, SVG or PDF file of any size, the one entry point of
// the window's Save As and of vrin-render. The flake is either the current one, drawn the way
// Save Bitmap draws it (mode 3: the current profile, the tooth colours drawn anew), or the flake
// of a recipe, drawn again exactly. PNG, SVG and PDF files carry the flake number and the name of
// the program; PNG, SVG and PDF can leave the background transparent.
//
// Every file reaches the disk through the careful file layer: never a partial file, and an
// existing file is replaced only when the caller says so.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "flake/ArmProfile.h"
#include "flake/FlakeRecipe.h"
#include "flake/FlakeRenderer.h"
#include "flake/FlakeSettings.h"
#include "flake/Surface.h"
#include "ui/Dialogs.h"
#include "ui/ImageMaker.h"
#include "ui/LongWork.h"

namespace vrin {

using ExportFormat = ui::SaveFormat;

// The program as the files name it: "Vrin " and the program's version, for example "Vrin 1.1.0.0".
std::string SoftwareText();

// The fraction done, from 0 to 1, reported now and then while a file is made and written.
using ExportProgress = std::function<void(double fraction)>;

// What a file shows: a flake drawn on a surface of the file's size.
class ExportFlake {
  public:
    virtual ~ExportFlake() = default;
    virtual void Draw(Surface& surface, int32_t width, int32_t height,
                      const FlakeOptions& options) = 0;
    // The teeth per arm of the flake drawn, for the progress of a draw.
    virtual int32_t Teeth() const = 0;
};

// The current flake of the window: its settings, read at the moment of drawing, and the current
// profile, kept; the tooth colours are drawn from the program's generator.
class CurrentFlake : public ExportFlake {
  public:
    CurrentFlake(const FlakeSettings& settings, ArmProfile& profile)
        : settings_(settings), profile_(profile) {}
    void Draw(Surface& surface, int32_t width, int32_t height,
              const FlakeOptions& options) override;
    int32_t Teeth() const override;

  private:
    const FlakeSettings& settings_;
    ArmProfile& profile_;
};

// The flake of a recipe, drawn again exactly with settings and a profile of its own; the
// program's generator and settings are not touched. Throws FlakeNumberError for a recipe outside
// the ranges.
class RecipeFlake : public ExportFlake {
  public:
    explicit RecipeFlake(const FlakeRecipe& recipe);
    void Draw(Surface& surface, int32_t width, int32_t height,
              const FlakeOptions& options) override;
    int32_t Teeth() const override { return recipe_.Comb; }

  private:
    FlakeRecipe recipe_;
    FlakeSettings settings_;
    ArmProfile profile_;
};

// Draws `flake` on `surface` at `width` x `height` and reports the share of its lines drawn so
// far to `progress` (where given), scaled into `from` .. `to` of the whole job.
void DrawFlakeCounted(Surface& surface, ExportFlake& flake, int32_t width, int32_t height,
                      const FlakeOptions& options, const ExportProgress& progress, double from,
                      double to);

struct ExportRequest {
    ExportFormat format = ExportFormat::Png;
    int32_t width = 640;
    int32_t height = 480;
    bool transparent = false;
    // Written into PNG, SVG and PDF files; none where empty.
    std::string flakeNumber;
    ExportProgress progress;
    // The threads that the draw of a BMP or PNG image may use, 0 for one per core; a series made
    // on several threads at once draws each of its flakes on one.
    unsigned drawThreads = 0;
    // The display depth that a BMP follows (ui::ImageMaker::DisplayDepth); asked of the platform
    // where none is given. Work off the window's thread takes it before it starts.
    std::optional<int32_t> displayDepth;
};

// Whether an existing file of the name is replaced.
enum class ExistingFile { Keep, Replace };

// Throws VrinError naming what is wrong with a request: a side outside ui::MinSaveSide ..
// ui::MaxSaveSide, a transparent background for BMP, and, where the display depth is given, a
// BMP larger than the format can hold (MaxBmpFileSize) at the depth it would be written at.
void CheckExportRequest(const ExportRequest& request);

class PalettePng;

// What making one file after another keeps between them: the image of the last file, drawn on
// again where the next has the same size and background, and the PNG encoder's memory, so that a
// series asks the system for no new memory after its first file. One serves one thread.
class ExportWorkspace {
  public:
    ExportWorkspace();
    ~ExportWorkspace();
    ExportWorkspace(const ExportWorkspace&) = delete;
    ExportWorkspace& operator=(const ExportWorkspace&) = delete;

    // The image for a file of `request`: the last one, made as it was new again, where it has the
    // size and the background asked for; else a new one, the old one released first. Throws
    // OutOfResourcesError where it cannot be made.
    ui::ImageCanvas& Canvas(ui::ImageMaker& images, const ExportRequest& request);
    PalettePng& Png() { return *png_; }

  private:
    std::unique_ptr<ui::ImageCanvas> canvas_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool transparent_ = false;
    std::unique_ptr<PalettePng> png_;
};

// The bytes of the file. Throws as CheckExportRequest does, OutOfResourcesError where the image
// cannot be made (nothing else is made then). The first form keeps nothing for a next file, and
// refuses before anything is drawn a file whose image needs more memory than there is
// (output/ExportMemory.h); a series counts its images in flight itself, all at once.
std::string FlakeFileBytes(ui::ImageMaker& images, const ExportRequest& request,
                           ExportFlake& flake);
std::string FlakeFileBytes(ui::ImageMaker& images, const ExportRequest& request, ExportFlake& flake,
                           ExportWorkspace& workspace);

// Makes the file's bytes and writes them to `path`: created new with ExistingFile::Keep
// (FileCreateError "File exists" where the name is taken), replaced whole with
// ExistingFile::Replace. Throws what FlakeFileBytes throws, FileCreateError naming the file,
// StreamWriteError; no partial file stays behind, and where nothing could be made nothing is
// written.
void SaveFlakeAs(ui::ImageMaker& images, const std::string& path, const ExportRequest& request,
                 ExportFlake& flake, ExistingFile existing = ExistingFile::Keep);

// The same for the window's current flake and for a recipe.
void SaveFlakeAs(ui::ImageMaker& images, const std::string& path, const ExportRequest& request,
                 const FlakeSettings& settings, ArmProfile& profile,
                 ExistingFile existing = ExistingFile::Keep);
void SaveFlakeAs(ui::ImageMaker& images, const std::string& path, const ExportRequest& request,
                 const FlakeRecipe& recipe, ExistingFile existing = ExistingFile::Keep);

// The window's Save As: `flake` as the user asked for it in the Save As dialog, with
// `flakeNumber` in the file's metadata; the file is replaced only where the dialog asked first.
// A file that carries a number must show that number's flake: pass the RecipeFlake of the
// number, and an empty number with any other flake.
void SaveFlakeAs(ui::ImageMaker& images, const ui::SaveAsRequest& request, ExportFlake& flake,
                 const std::string& flakeNumber);

// The same as long work off the window's thread (ui/LongWork.h): `displayDepth` as the toolkit
// gave it on the window's thread, the progress reported to `progress`. After a Cancel it throws
// WorkCancelled and writes nothing; a Cancel that comes while the file is being written is too
// late, and the file is kept.
void SaveFlakeAs(ui::ImageMaker& images, const ui::SaveAsRequest& request, ExportFlake& flake,
                 const std::string& flakeNumber, int32_t displayDepth, ui::WorkProgress& progress);

// Writes `bytes` to `path` as SaveFlakeAs does.
void WriteExportFile(const std::string& path, const std::string& bytes, ExistingFile existing);

} // namespace vrin
