// SPDX-License-Identifier: MIT
#include "qt/WindowFont.h"

#include <QFontDatabase>

namespace vrin {

QFont VrinFont(int pixelHeight) {
    // Fontconfig answers every family with some face, so a missing first choice would never
    // fall through to the next one: pick the first face that is really installed, asking for
    // each by name rather than copying the list of every family.
    static const QString face = [] {
        for (const QString& candidate :
             {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
              QStringLiteral("IPA Pゴシック")}) {
            if (QFontDatabase::hasFamily(candidate)) {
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
