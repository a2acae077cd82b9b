#include "output/FlakeClipboard.h"

#include <memory>

#include "flake/FlakeRenderer.h"
#include "output/BitmapExport.h"
#include "output/FlakeExport.h"
#include "output/SvgSurface.h"

namespace vrin {

namespace {

// Every operation on both surfaces, so that one draw (one set of tooth colours from the
// generator) makes the image and the SVG document alike. The pen colour read back is the
// image's; the document starts with it.
class BothSurfaces : public Surface {
  public:
    BothSurfaces(Surface& image, Surface& document) : image_(image), document_(document) {
        document_.SetPenColor(image_.PenColor());
    }

    ColorRef PenColor() const override { return image_.PenColor(); }
    void SetPenColor(ColorRef color) override {
        image_.SetPenColor(color);
        document_.SetPenColor(color);
    }
    void SetPenWidth(int32_t width) override {
        image_.SetPenWidth(width);
        document_.SetPenWidth(width);
    }
    void SetBrushColor(ColorRef color) override {
        image_.SetBrushColor(color);
        document_.SetBrushColor(color);
    }
    void SetFontHeight(int32_t height) override {
        image_.SetFontHeight(height);
        document_.SetFontHeight(height);
    }
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        image_.Rectangle(x1, y1, x2, y2);
        document_.Rectangle(x1, y1, x2, y2);
    }
    void MoveTo(int32_t x, int32_t y) override {
        image_.MoveTo(x, y);
        document_.MoveTo(x, y);
    }
    void LineTo(int32_t x, int32_t y) override {
        image_.LineTo(x, y);
        document_.LineTo(x, y);
    }
    void TextOut(int32_t x, int32_t y, const std::string& text) override {
        image_.TextOut(x, y, text);
        document_.TextOut(x, y, text);
    }

  private:
    Surface& image_;
    Surface& document_;
};

} // namespace

void CopyFlakeImage(ui::Toolkit& toolkit, const FlakeSettings& settings, ArmProfile& profile,
                    const std::string& flakeNumber) {
    const ui::Size size = ChosenBitmapSize(settings);
    const std::unique_ptr<ui::ImageCanvas> image = toolkit.CreateImage(size.width, size.height);
    SvgSurface document(image->Width(), image->Height());
    BothSurfaces both(image->DrawingSurface(), document);
    DrawFlake(both, image->Width(), image->Height(), KeepProfileMode, settings, profile);
    toolkit.Dialogs().CopyImage(image->Pixels(),
                                document.Document({"Vrin", flakeNumber, SoftwareText()}));
}

} // namespace vrin
