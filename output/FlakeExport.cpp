#include "output/FlakeExport.h"

#include <memory>

#include "base/CarefulFile.h"
#include "base/Errors.h"
#include "flake/FlakeRenderer.h"
#include "flake/IntText.h"
#include "output/BmpWriter.h"

namespace vrin {

namespace {

constexpr int32_t SaveAsBmpDepth = 24;

const char* formatName(ui::SaveFormat format) {
    switch (format) {
    case ui::SaveFormat::Bmp:
        return "BMP";
    case ui::SaveFormat::Png:
        return "PNG";
    case ui::SaveFormat::Svg:
        return "SVG";
    case ui::SaveFormat::Pdf:
        return "PDF";
    }
    return "?";
}

void checkSide(const char* name, int32_t side) {
    if (side < ui::MinSaveSide || side > ui::MaxSaveSide) {
        throw VrinError(std::string("The ") + name + " " + IntToStr(side) + " is outside " +
                        IntToStr(ui::MinSaveSide) + ".." + IntToStr(ui::MaxSaveSide) + " pixels");
    }
}

} // namespace

void SaveFlakeAs(ui::Toolkit& toolkit, const SaveAsRequest& request, const FlakeSettings& settings,
                 ArmProfile& profile, const std::string&) {
    checkSide("width", request.width);
    checkSide("height", request.height);
    if (request.format != ui::SaveFormat::Bmp) {
        throw VrinError(std::string("Saving as ") + formatName(request.format) +
                        " is not available yet");
    }
    if (request.transparent) {
        throw VrinError("A BMP file cannot have a transparent background");
    }

    // Released on every path when it goes out of scope.
    const std::unique_ptr<ui::ImageCanvas> image =
        toolkit.CreateImage(request.width, request.height);
    DrawFlake(image->DrawingSurface(), image->Width(), image->Height(), KeepProfileMode, settings,
              profile);
    const std::string bytes = BmpBytes(image->Pixels(), SaveAsBmpDepth);

    if (request.replaceExisting) {
        ReplaceFile(request.path, bytes);
        return;
    }
    try {
        WriteNewFile(request.path, bytes);
    } catch (const FileExistsError&) {
        // Taken after the dialog closed: never replaced without the dialog's question.
        throw FileCreateError(request.path, "File exists");
    }
}

} // namespace vrin
