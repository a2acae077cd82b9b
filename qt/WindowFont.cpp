#include "qt/WindowFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace vrin {

QFont VrinFont(int pixelHeight) {
    // Fontconfig answers every family with some face, so a missing first choice would never
    // fall through to the next one: pick the first face that is really installed.
    static const QString face = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString& candidate :
             {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
              QStringLiteral("IPA Pゴシック")}) {
            if (installed.contains(candidate, Qt::CaseInsensitive)) {
                return candidate;
            }
        }
        return QString();
    }();
    QFont font;
    if (!face.isEmpty()) {
        font.setFamily(face);
    }
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

} // namespace vrin
