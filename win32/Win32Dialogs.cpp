// SPDX-License-Identifier: MIT
#include "win32/Win32Dialogs.h"

#include <cderr.h>
#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <exception>
#include <limits>
#include <vector>

#include "base/Errors.h"
#include "win32/GdiSurface.h"
#include "win32/PrintPreview.h"
#include "win32/SpooledJob.h"
#include "win32/WinText.h"

namespace vrin {

namespace {

using Kind = PrinterError::Kind;

// The system's control classes in a dialog template.
constexpr WORD ButtonAtom = 0x0080;
constexpr WORD EditAtom = 0x0081;
constexpr WORD StaticAtom = 0x0082;

// A dialog template in memory (DLGTEMPLATE and its DLGITEMTEMPLATEs), in dialog units, in the
// dialog font "MS Shell Dlg" of 8 points, centred on its owner's screen.
class DialogTemplate {
  public:
    DialogTemplate(const std::wstring& title, short width, short height) {
        dword(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
        dword(0);
        countAt_ = words_.size();
        words_.push_back(0);
        words_.insert(words_.end(), {0, 0, static_cast<WORD>(width), static_cast<WORD>(height)});
        words_.push_back(0); // no menu
        words_.push_back(0); // the dialog class
        text(title);
        words_.push_back(8);
        text(L"MS Shell Dlg");
    }

    void Add(WORD atom, DWORD style, short x, short y, short width, short height, int id,
             const std::wstring& caption = std::wstring()) {
        if (words_.size() % 2 != 0) {
            words_.push_back(0); // each item starts on a DWORD
        }
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0);
        words_.insert(words_.end(),
                      {static_cast<WORD>(x), static_cast<WORD>(y), static_cast<WORD>(width),
                       static_cast<WORD>(height), static_cast<WORD>(id), 0xFFFF, atom});
        text(caption);
        words_.push_back(0); // no creation data
        ++words_[countAt_];
    }

    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

  private:
    void dword(DWORD value) {
        words_.push_back(LOWORD(value));
        words_.push_back(HIWORD(value));
    }
    void text(const std::wstring& value) {
        words_.insert(words_.end(), value.begin(), value.end());
        words_.push_back(0);
    }

    std::vector<WORD> words_;
    size_t countAt_ = 0;
};

// What a dialog procedure works on: it keeps any failure until the dialog has closed, since an
// exception must never pass through the system.
struct DialogState {
    virtual ~DialogState() = default;
    virtual void Init(HWND dialog) = 0;
    // OK: true closes the dialog.
    virtual bool Accept(HWND dialog) = 0;
    // The text of the edit control `id` has changed.
    virtual void Changed(HWND /*dialog*/, int /*id*/) {}
    std::exception_ptr failure;
};

INT_PTR CALLBACK dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    try {
        switch (message) {
        case WM_INITDIALOG:
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            state = reinterpret_cast<DialogState*>(lParam);
            state->Init(dialog);
            return FALSE; // Init has placed the focus
        case WM_COMMAND:
            if (state == nullptr) {
                break;
            }
            if (LOWORD(wParam) == IDOK) {
                if (state->Accept(dialog)) {
                    EndDialog(dialog, IDOK);
                }
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            if (HIWORD(wParam) == EN_CHANGE) {
                state->Changed(dialog, LOWORD(wParam));
                return TRUE;
            }
            break;
        default:
            break;
        }
    } catch (...) {
        if (state != nullptr) {
            state->failure = std::current_exception();
        }
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

// Runs the dialog modal to `owner`; true for OK. A failure inside it is thrown here.
bool runDialog(HWND owner, const DialogTemplate& layout, DialogState& state) {
    const INT_PTR result =
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), layout.Get(), owner, &dialogProcedure,
                                reinterpret_cast<LPARAM>(&state));
    if (state.failure) {
        std::rethrow_exception(state.failure);
    }
    if (result == -1) {
        throw OutOfResourcesError("the dialog cannot be shown: " + SystemMessage(GetLastError()));
    }
    return result == IDOK;
}

void focusAll(HWND dialog, int id) {
    HWND edit = GetDlgItem(dialog, id);
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
    SendMessageW(edit, EM_SETSEL, 0, -1);
}

struct FlakeNumberState : DialogState {
    std::wstring current;
    std::wstring typed;
    const ui::NumberCheck* check = nullptr;
    void Init(HWND dialog) override {
        SetDlgItemTextW(dialog, Win32Dialogs::CurrentNumberId, current.c_str());
        SendDlgItemMessageW(dialog, Win32Dialogs::TypedNumberId, EM_SETCUEBANNER, TRUE,
                            reinterpret_cast<LPARAM>(L"XXX-XXX-XXX-XXX-XXX-XXX-XXX"));
        focusAll(dialog, Win32Dialogs::TypedNumberId);
    }
    bool Accept(HWND dialog) override {
        typed = WindowText(GetDlgItem(dialog, Win32Dialogs::TypedNumberId));
        const std::optional<ui::NumberFault> wrong = (*check)(Utf8(typed));
        if (!wrong) {
            return true;
        }
        SetDlgItemTextW(dialog, Win32Dialogs::NumberFaultId, Wide(wrong->message).c_str());
        HWND edit = GetDlgItem(dialog, Win32Dialogs::TypedNumberId);
        SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
        // The position counts characters; the edit control counts UTF-16 units.
        size_t at = 0;
        for (int32_t k = 1; k < wrong->position && at < typed.size(); ++k) {
            at += IS_HIGH_SURROGATE(typed[at]) && at + 1 < typed.size() ? 2 : 1;
        }
        if (wrong->position > 0 && at < typed.size()) {
            const size_t end = at + (IS_HIGH_SURROGATE(typed[at]) ? 2 : 1);
            SendMessageW(edit, EM_SETSEL, at, end);
        } else {
            SendMessageW(edit, EM_SETSEL, 0, -1);
        }
        return false;
    }
};

struct SizeState : DialogState {
    std::wstring fileName;
    int32_t width = 0;
    int32_t height = 0;
    bool transparencyAllowed = false;
    bool transparent = false;

    void Init(HWND dialog) override {
        SetDlgItemTextW(dialog, Win32Dialogs::WidthId, std::to_wstring(width).c_str());
        SetDlgItemTextW(dialog, Win32Dialogs::HeightId, std::to_wstring(height).c_str());
        SetDlgItemTextW(dialog, 200, fileName.c_str());
        EnableWindow(GetDlgItem(dialog, Win32Dialogs::TransparentId), transparencyAllowed);
        CheckDlgButton(dialog, Win32Dialogs::TransparentId,
                       transparent ? BST_CHECKED : BST_UNCHECKED);
        focusAll(dialog, Win32Dialogs::WidthId);
    }

    void Changed(HWND dialog, int id) override {
        if (id == Win32Dialogs::WidthId || id == Win32Dialogs::HeightId) {
            const std::string memory =
                ui::SaveSizeMemory(Utf8(WindowText(GetDlgItem(dialog, Win32Dialogs::WidthId))),
                                   Utf8(WindowText(GetDlgItem(dialog, Win32Dialogs::HeightId))));
            SetDlgItemTextW(dialog, Win32Dialogs::MemoryId, Wide(memory).c_str());
        }
    }

    // A side is a whole number in MinSaveSide..MaxSaveSide, taken as typed; another text keeps
    // the dialog open, says in it what is wrong and selects the side for typing again.
    static bool side(HWND dialog, int id, const char* name, int32_t& value) {
        const std::string text = Utf8(WindowText(GetDlgItem(dialog, id)));
        const std::optional<int32_t> parsed = ui::ParseSaveSide(text);
        if (!parsed) {
            SetDlgItemTextW(dialog, Win32Dialogs::SizeRefusalId,
                            Wide(ui::SaveSideRefusal(name, text)).c_str());
            focusAll(dialog, id);
            return false;
        }
        value = *parsed;
        return true;
    }

    bool Accept(HWND dialog) override {
        if (!side(dialog, Win32Dialogs::WidthId, "width", width) ||
            !side(dialog, Win32Dialogs::HeightId, "height", height)) {
            return false;
        }
        transparent = transparencyAllowed &&
                      IsDlgButtonChecked(dialog, Win32Dialogs::TransparentId) == BST_CHECKED;
        return true;
    }
};

// A block of global memory, freed unless handed over.
struct GlobalBlock {
    HGLOBAL handle = nullptr;
    ~GlobalBlock() {
        if (handle != nullptr) {
            GlobalFree(handle);
        }
    }
};

struct ClipboardOpen {
    ~ClipboardOpen() { CloseClipboard(); }
};

struct PrinterDc {
    HDC dc = nullptr;
    ~PrinterDc() {
        if (dc != nullptr) {
            DeleteDC(dc);
        }
    }
};

PrinterError printDialogError(DWORD error) {
    switch (error) {
    case PDERR_NODEFAULTPRN:
        return PrinterError(Kind::NoDefaultPrinter);
    case PDERR_PRINTERNOTFOUND:
        return PrinterError(Kind::NoDefaultPrinter, "The chosen printer is not installed");
    case PDERR_CREATEICFAILURE:
        return PrinterError(Kind::InvalidPrinter);
    default:
        return PrinterError(Kind::NotSupported,
                            "The print dialog failed (error " + std::to_string(error) + ")");
    }
}

} // namespace

std::optional<ui::SaveAsRequest> Win32Dialogs::AskSaveAs(const ui::SaveAsOffer& offer) {
    std::vector<wchar_t> name(32768, L'\0');
    const std::wstring offeredName = Wide(offer.name);
    if (offeredName.size() < name.size()) {
        std::copy(offeredName.begin(), offeredName.end(), name.begin());
    }
    const std::wstring folder = Wide(offer.folder);
    const std::wstring extension = Wide(ui::SaveFormatExtension(offer.format));
    OPENFILENAMEW file{};
    file.lStructSize = sizeof(file);
    file.hwndOwner = owner_;
    // Each type as its text and its pattern, each ended by a zero, and one zero more at the end.
    // The dialog starts in the folder offered, with the name and the type offered; a name typed
    // without an extension takes the one of the chosen type.
    std::wstring filter;
    DWORD index = 0;
    file.nFilterIndex = 1;
    for (const ui::SaveFileType& type : ui::SaveFileTypes) {
        filter += Wide(type.description) + L'\0' + Wide(ui::SaveFormatPattern(type.format)) + L'\0';
        ++index;
        if (type.format == offer.format) {
            file.nFilterIndex = index;
        }
    }
    file.lpstrFilter = filter.c_str();
    file.lpstrFile = name.data();
    file.nMaxFile = static_cast<DWORD>(name.size());
    file.lpstrInitialDir = folder.c_str();
    file.lpstrTitle = L"Save As";
    file.lpstrDefExt = extension.c_str();
    file.Flags =
        OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameW(&file)) {
        const DWORD error = CommDlgExtendedError();
        if (error == 0) {
            return std::nullopt;
        }
        throw VrinError("The Save As dialog failed (error " + std::to_string(error) + ")");
    }
    const std::wstring path(name.data());
    const std::wstring fileName =
        file.nFileOffset < path.size() ? path.substr(file.nFileOffset) : path;
    ui::SaveAsRequest request;
    request.path = Utf8(path);
    request.format = ui::ChosenSaveFormat(Utf8(fileName));
    // The file dialog has asked before a taken name was chosen.
    request.replaceExisting = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;

    DialogTemplate layout(L"Save As", 180, 134);
    layout.Add(StaticAtom, SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, 7, 7, 166, 9, 200);
    layout.Add(StaticAtom, SS_LEFT, 7, 23, 40, 9, -1, L"&Width:");
    layout.Add(EditAtom, WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, 50, 21, 60, 12,
               WidthId);
    layout.Add(StaticAtom, SS_LEFT, 114, 23, 40, 9, -1, L"pixels");
    layout.Add(StaticAtom, SS_LEFT, 7, 39, 40, 9, -1, L"&Height:");
    layout.Add(EditAtom, WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, 50, 37, 60, 12,
               HeightId);
    layout.Add(StaticAtom, SS_LEFT, 114, 39, 40, 9, -1, L"pixels");
    layout.Add(StaticAtom, SS_LEFT | SS_NOPREFIX, 7, 53, 166, 9, -1,
               Wide(ui::SaveSizeLimits()).c_str());
    layout.Add(StaticAtom, SS_LEFT | SS_NOPREFIX, 7, 64, 166, 9, MemoryId);
    layout.Add(ButtonAtom, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 77, 166, 10, TransparentId,
               L"&Transparent background");
    layout.Add(StaticAtom, SS_LEFT | SS_NOPREFIX, 7, 90, 166, 18, SizeRefusalId);
    layout.Add(ButtonAtom, BS_DEFPUSHBUTTON | WS_TABSTOP, 69, 113, 50, 14, IDOK, L"Save");
    layout.Add(ButtonAtom, BS_PUSHBUTTON | WS_TABSTOP, 123, 113, 50, 14, IDCANCEL, L"Cancel");
    SizeState state;
    // The whole path: the name and its folder, shortened in the middle where it is long.
    state.fileName = path;
    state.width = std::clamp(offer.width, ui::MinSaveSide, ui::MaxSaveSide);
    state.height = std::clamp(offer.height, ui::MinSaveSide, ui::MaxSaveSide);
    state.transparencyAllowed = ui::SaveFormatHasTransparency(request.format);
    state.transparent = state.transparencyAllowed && offer.transparent;
    if (!runDialog(owner_, layout, state)) {
        return std::nullopt;
    }
    request.width = state.width;
    request.height = state.height;
    request.transparent = state.transparent;
    return request;
}

std::optional<std::string> Win32Dialogs::AskFlakeNumber(const std::string& current,
                                                        const ui::NumberCheck& check) {
    DialogTemplate layout(L"Flake Number", 200, 118);
    layout.Add(StaticAtom, SS_LEFT, 7, 7, 186, 9, -1, L"The number of this flake:");
    layout.Add(EditAtom, WS_BORDER | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, 7, 18, 186, 12,
               CurrentNumberId);
    layout.Add(StaticAtom, SS_LEFT, 7, 37, 186, 9, -1, L"&Type a flake number to draw its flake:");
    layout.Add(EditAtom, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 48, 186, 12, TypedNumberId);
    layout.Add(StaticAtom, SS_LEFT | SS_NOPREFIX, 7, 64, 186, 26, NumberFaultId);
    layout.Add(ButtonAtom, BS_DEFPUSHBUTTON | WS_TABSTOP, 89, 97, 50, 14, IDOK, L"Draw");
    layout.Add(ButtonAtom, BS_PUSHBUTTON | WS_TABSTOP, 143, 97, 50, 14, IDCANCEL, L"Cancel");
    FlakeNumberState state;
    state.current = Wide(current);
    state.check = &check;
    if (!runDialog(owner_, layout, state)) {
        return std::nullopt;
    }
    return Utf8(state.typed);
}

void Win32Dialogs::ShowAbout(const std::string& title, const std::string& text) {
    const std::wstring caption = Wide(title);
    const std::wstring body = Wide(text);
    MSGBOXPARAMSW box{};
    box.cbSize = sizeof(box);
    box.hwndOwner = owner_;
    box.hInstance = GetModuleHandleW(nullptr);
    box.lpszText = body.c_str();
    box.lpszCaption = caption.c_str();
    // The program's icon (resource 1) where the executable has it, else the information icon.
    if (FindResourceW(box.hInstance, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)) != nullptr) {
        box.dwStyle = MB_OK | MB_USERICON;
        box.lpszIcon = MAKEINTRESOURCEW(1);
    } else {
        box.dwStyle = MB_OK | MB_ICONINFORMATION;
    }
    MessageBoxIndirectW(&box);
}

// A CF_DIB: a BITMAPINFOHEADER and the rows bottom-up, 32 bits a pixel; and the SVG document
// as the registered format "image/svg+xml", the name under which Windows programs exchange SVG.
// Both blocks are made before the clipboard is opened, so that a failure leaves it as it was.
void Win32Dialogs::CopyImage(const raster::ConstPixelView& pixels, const std::string& svg) {
    if (pixels.width <= 0 || pixels.height <= 0) {
        throw OutOfResourcesError("no image for the clipboard");
    }
    const uint64_t rowBytes = static_cast<uint64_t>(pixels.width) * 4;
    const uint64_t imageBytes = rowBytes * static_cast<uint64_t>(pixels.height);
    if (imageBytes >
            static_cast<uint64_t>(std::numeric_limits<DWORD>::max()) - sizeof(BITMAPINFOHEADER) ||
        imageBytes > std::numeric_limits<size_t>::max() - sizeof(BITMAPINFOHEADER)) {
        throw OutOfResourcesError("the image is too large for the clipboard");
    }
    GlobalBlock block;
    block.handle =
        GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + static_cast<size_t>(imageBytes));
    if (block.handle == nullptr) {
        throw OutOfResourcesError("no memory for the clipboard's image");
    }
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block.handle));
    if (bytes == nullptr) {
        throw OutOfResourcesError("no memory for the clipboard's image");
    }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = pixels.width;
    header.biHeight = pixels.height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(imageBytes);
    std::memcpy(bytes, &header, sizeof(header));
    auto* rows = reinterpret_cast<uint32_t*>(bytes + sizeof(header));
    for (int32_t y = 0; y < pixels.height; ++y) {
        const raster::Pixel* source = pixels.Row(pixels.height - 1 - y);
        uint32_t* target = rows + static_cast<size_t>(y) * static_cast<size_t>(pixels.width);
        for (int32_t x = 0; x < pixels.width; ++x) {
            target[x] = source[x] & 0x00FFFFFFu; // the fourth byte of a BI_RGB pixel is 0
        }
    }
    GlobalUnlock(block.handle);

    GlobalBlock svgBlock;
    UINT svgFormat = 0;
    if (!svg.empty()) {
        svgFormat = RegisterClipboardFormatW(L"image/svg+xml");
        if (svgFormat == 0) {
            throw VrinError("The clipboard has no SVG format: " + SystemMessage(GetLastError()));
        }
        svgBlock.handle = GlobalAlloc(GMEM_MOVEABLE, svg.size());
        if (svgBlock.handle == nullptr) {
            throw OutOfResourcesError("no memory for the clipboard's SVG document");
        }
        void* svgBytes = GlobalLock(svgBlock.handle);
        if (svgBytes == nullptr) {
            throw OutOfResourcesError("no memory for the clipboard's SVG document");
        }
        std::memcpy(svgBytes, svg.data(), svg.size());
        GlobalUnlock(svgBlock.handle);
    }

    if (!OpenClipboard(owner_)) {
        throw VrinError("The clipboard is in use by another program: " +
                        SystemMessage(GetLastError()));
    }
    ClipboardOpen open;
    if (!EmptyClipboard()) {
        throw VrinError("The clipboard cannot be emptied: " + SystemMessage(GetLastError()));
    }
    if (SetClipboardData(CF_DIB, block.handle) == nullptr) {
        throw OutOfResourcesError("the clipboard refused the image: " +
                                  SystemMessage(GetLastError()));
    }
    block.handle = nullptr; // the clipboard owns it now
    if (svgBlock.handle != nullptr) {
        if (SetClipboardData(svgFormat, svgBlock.handle) == nullptr) {
            throw OutOfResourcesError("the clipboard refused the SVG document: " +
                                      SystemMessage(GetLastError()));
        }
        svgBlock.handle = nullptr;
    }
}

// The system's print dialog, preset to the default printer in `orientation`, then the preview of
// the page on the printer it returns (win32/PrintPreview.h), whose Print prints it there.
bool Win32Dialogs::PrintWithDialog(const std::string& title, ui::Orientation orientation,
                                   const ui::PageDrawing& draw) {
    GlobalBlock devMode;
    GlobalBlock devNames;
    PRINTDLGW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner_;
    // The default printer's settings first, to preset the orientation in them; where there is
    // no default the dialog itself says so.
    dialog.Flags = PD_RETURNDEFAULT;
    if (PrintDlgW(&dialog)) {
        devMode.handle = dialog.hDevMode;
        devNames.handle = dialog.hDevNames;
        if (auto* settings = static_cast<DEVMODEW*>(GlobalLock(devMode.handle))) {
            settings->dmOrientation = static_cast<short>(
                orientation == ui::Orientation::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
            settings->dmFields |= DM_ORIENTATION;
            GlobalUnlock(devMode.handle);
        }
    }
    dialog.hDevMode = devMode.handle;
    dialog.hDevNames = devNames.handle;
    dialog.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE;
    dialog.nCopies = 1;
    const BOOL chosen = PrintDlgW(&dialog);
    // The dialog may have replaced the blocks: the ones it returns are the ones to free.
    devMode.handle = dialog.hDevMode;
    devNames.handle = dialog.hDevNames;
    PrinterDc printer;
    printer.dc = dialog.hDC;
    if (!chosen) {
        const DWORD error = CommDlgExtendedError();
        if (error == 0) {
            return false;
        }
        throw printDialogError(error);
    }
    if (printer.dc == nullptr) {
        throw PrinterError(Kind::InvalidPrinter);
    }
    // The preview shows the page of the printer chosen, drawn for the same printable area as
    // the printed one; its Close prints nothing.
    const ui::PrinterPage page = PrinterPageOf(printer.dc);
    if (!PrintPreview(owner_, page, draw).Run()) {
        return false;
    }
    // The job, abandoned on every path where it is not finished, goes before the DC.
    SpooledJob job(printer.dc);
    job.Start(Wide(title));
    {
        GdiSurface surface(printer.dc);
        draw(surface, page.printable.width, page.printable.height);
        surface.SetDc(nullptr);
    }
    job.Finish();
    return true;
}

} // namespace vrin
