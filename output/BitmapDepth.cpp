#include "BitmapDepth.h"

#include <QGuiApplication>
#include <QScreen>

namespace vrin {

int32_t BitmapDepthForScreen(int32_t screenDepth) {
    if (screenDepth <= 0) {
        return NoDisplayBitmapDepth;
    }
    for (const int32_t depth : {1, 4, 8, 16, 24}) {
        if (screenDepth <= depth) {
            return depth;
        }
    }
    return 32;
}

int32_t DisplayBitmapDepth() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return NoDisplayBitmapDepth;
    }
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        return NoDisplayBitmapDepth;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return NoDisplayBitmapDepth;
    }
    return BitmapDepthForScreen(screen->depth());
}

} // namespace vrin
