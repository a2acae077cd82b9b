// SPDX-License-Identifier: MIT
#include "win32/WindowFont.h"

namespace vrin {

namespace {

// Picks the window's typeface and makes fonts of it. WindowFace tries these names in order and
// keeps the first that faceInstalled confirms, so their order is the order of preference;
// CreateWindowFont builds on that choice.
const wchar_t* const FaceChoices[] = {
    L"ＭＳ Ｐゴシック",
    L"MS PGothic",
    L"IPAPGothic",
    L"IPA Pゴシック",
};

int CALLBACK noteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    // Zero stops the enumeration, as one match is enough.
    return 0;
}

bool faceInstalled(HDC dc, const wchar_t* face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    EnumFontFamiliesExW(dc, &wanted, noteFace, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

} // namespace

const std::wstring& WindowFace() {
    // The search runs once, at the first call; fonts installed later are not noticed.
    static const std::wstring face = [] {
        HDC screen = GetDC(nullptr);
        std::wstring chosen;
        for (const wchar_t* candidate : FaceChoices) {
            if (faceInstalled(screen, candidate)) {
                chosen = candidate;
                break;
            }
        }
        ReleaseDC(nullptr, screen);
        return chosen;
    }();
    return face;
}

HFONT CreateWindowFont(int height) {
    const std::wstring& face = WindowFace();
    // A negative height asks for the character height without internal leading: 12 is passed as
    // -12. An empty face name leaves the choice to the font mapper.
    return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                       face.empty() ? DEFAULT_CHARSET : SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                       face.c_str());
}

} // namespace vrin
