#include "qt/QtToolkit.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QScreen>

#include "base/Errors.h"
#include "qt/ConfirmDialog.h"
#include "qt/ErrorBox.h"
#include "qt/ImageSurface.h"
#include "qt/QtForm.h"
#include "qt/QtPrinter.h"
#include "qt/StringDevice.h"

namespace vrin {

std::unique_ptr<ui::Form> QtToolkit::CreateForm(ui::FormEvents& events) {
    auto form = std::make_unique<QtForm>(events);
    window_ = form.get();
    dialogs_.SetParent(form.get());
    return form;
}

std::unique_ptr<ui::ImageCanvas> QtToolkit::CreateImage(int32_t width, int32_t height) {
    // A new bitmap draws its text in the default face, not in the window's.
    return std::make_unique<ImageSurface>(width, height);
}

std::unique_ptr<ui::ImageCanvas> QtToolkit::CreateTransparentImage(int32_t width, int32_t height) {
    return std::make_unique<ImageSurface>(width, height, ImageSurface::Start::Transparent);
}

std::string QtToolkit::EncodePng(const raster::ConstPixelView& pixels, bool withAlpha,
                                 const std::vector<ui::ImageText>& texts) {
    // An image over the caller's pixels, made without a copy: Qt's PNG writer takes both 32-bit
    // formats row by row as they are. The image is built over writable memory only so that
    // setting its texts does not copy the pixels (Qt copies a read-only buffer before changing
    // anything about it); nothing here writes a pixel.
    QImage image(reinterpret_cast<uchar*>(const_cast<uint32_t*>(pixels.pixels)), pixels.width,
                 pixels.height, static_cast<qsizetype>(pixels.stride) * 4,
                 withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) {
        throw OutOfResourcesError();
    }
    // As the image's own texts, written as they are; the writer's setText would take a key
    // with a blank ("Flake Number") for a description.
    for (const ui::ImageText& text : texts) {
        image.setText(QString::fromStdString(text.key), QString::fromStdString(text.text));
    }
    StringDevice out;
    QImageWriter writer(&out, "png");
    if (!writer.write(image)) {
        throw OutOfResourcesError(writer.errorString().toStdString());
    }
    return out.take();
}

std::string QtToolkit::RenderPdf(int32_t width, int32_t height, const std::string& title,
                                 const std::function<void(Surface&)>& draw) {
    StringDevice out;
    {
        QPdfWriter writer(&out);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(
            QPageSize(QSizeF(width, height), QPageSize::Point, QString(), QPageSize::ExactMatch),
            QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        writer.setTitle(QString::fromStdString(title));
        writer.setCreator(QString::fromStdString(title));
        PainterSurface page;
        page.SetDevice(&writer);
        if (!page.Begin()) {
            throw OutOfResourcesError("The PDF document could not be started");
        }
        draw(page);
        if (!page.Finish()) {
            throw OutOfResourcesError("The PDF document could not be completed");
        }
        page.SetDevice(nullptr);
    }
    return out.take();
}

int32_t QtToolkit::DisplayDepth() const {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return 0;
    }
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        return 0;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen == nullptr ? 0 : screen->depth();
}

ui::PrintDevice& QtToolkit::Printer() {
    return vrin::Printer();
}

bool QtToolkit::Confirm(const std::string& message) {
    return ConfirmOk(window_, QString::fromStdString(message));
}

ui::ErrorBoxChoice QtToolkit::ShowErrorBox(const std::string& text, bool offerCloseWithoutSaving) {
    return vrin::ShowErrorBox(QString::fromStdString(text), offerCloseWithoutSaving);
}

} // namespace vrin
