#include "qt/QtToolkit.h"

#include <QGuiApplication>
#include <QScreen>

#include "qt/ConfirmDialog.h"
#include "qt/ErrorBox.h"
#include "qt/ImageSurface.h"
#include "qt/QtForm.h"
#include "qt/QtPrinter.h"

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
