// SPDX-License-Identifier: MIT
#include "win32/MessageBoxes.h"

#include "ui/ErrorDisplay.h"
#include "win32/WinApi.h"
#include "win32/WinText.h"

#include <commctrl.h>

namespace vrin {

namespace {

// Shows the program's error and confirmation boxes and reports which button the user chose. An
// error box that offers closing without saving tries the task dialog first, looked up at run time,
// and drops to a plain OK/Cancel message box when the function is absent or its call fails. UTF-16
// copies of the texts are made before a box opens and live until it closes. Uncaught exceptions
// take the same error box, with anything thrown on the way swallowed.
constexpr int CloseWithoutSavingId = 100;

using TaskDialogIndirectFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// TaskDialogIndirect is in the common controls of version 6 only, which the program's manifest
// asks for; a program without that manifest falls back to a plain message box.
TaskDialogIndirectFunction taskDialogIndirect() {
    // GetModuleHandleW finds a copy that is already loaded and adds no reference; the library is
    // loaded here just when there is none.
    HMODULE controls = GetModuleHandleW(L"comctl32.dll");
    if (controls == nullptr) {
        controls = LoadLibraryW(L"comctl32.dll");
    }
    if (controls == nullptr) {
        return nullptr;
    }
    // GetProcAddress gives null where the loaded library lacks the function, and the casts keep it
    // null, so the caller's one test covers this case too.
    return reinterpret_cast<TaskDialogIndirectFunction>(
        reinterpret_cast<void*>(GetProcAddress(controls, "TaskDialogIndirect")));
}

} // namespace

std::wstring ProgramName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD got = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (got == 0) {
            return L"vrin";
        }
        // A path that does not fit is cut and the returned length equals the buffer size, so just
        // a smaller value proves it whole. Otherwise the buffer doubles, from 260 to 520
        // characters and so on.
        if (got < path.size()) {
            path.resize(got);
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind(L'.');
    // For "C:\Apps\vrin.exe" the name is "vrin.exe" with its dot at 4, which leaves "vrin". A dot
    // at 0 is kept, as cutting there would leave an empty name.
    if (dot != std::wstring::npos && dot > 0) {
        name.resize(dot);
    }
    return name;
}

ui::ErrorBoxChoice ShowErrorBox(const std::string& text, bool offerCloseWithoutSaving) {
    const std::wstring caption = ProgramName();
    const std::wstring content = Wide(text);
    if (offerCloseWithoutSaving) {
        if (const TaskDialogIndirectFunction show = taskDialogIndirect()) {
            const TASKDIALOG_BUTTON buttons[] = {{IDOK, L"OK"},
                                                 {CloseWithoutSavingId, L"Close without saving"}};
            TASKDIALOGCONFIG config{};
            config.cbSize = sizeof(config);
            config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
            config.pszWindowTitle = caption.c_str();
            config.pszMainIcon = TD_ERROR_ICON;
            config.pszContent = content.c_str();
            config.cButtons = 2;
            config.pButtons = buttons;
            config.nDefaultButton = IDOK;
            int pressed = 0;
            if (SUCCEEDED(show(&config, &pressed, nullptr, nullptr))) {
                // Escape and the close box report IDCANCEL, which is not the custom id, so they
                // count as Ok and discard nothing.
                return pressed == CloseWithoutSavingId ? ui::ErrorBoxChoice::CloseWithoutSaving
                                                       : ui::ErrorBoxChoice::Ok;
            }
        }
        // Without the task dialog: Cancel stands for "Close without saving", and says so.
        const std::wstring asked = content + L"\n\nCancel: close without saving.";
        const int pressed = MessageBoxW(nullptr, asked.c_str(), caption.c_str(),
                                        MB_OKCANCEL | MB_ICONERROR | MB_TASKMODAL);
        // A box that could not be shown returns 0, which also counts as Ok.
        return pressed == IDCANCEL ? ui::ErrorBoxChoice::CloseWithoutSaving
                                   : ui::ErrorBoxChoice::Ok;
    }
    MessageBoxW(nullptr, content.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
    return ui::ErrorBoxChoice::Ok;
}

bool ConfirmOk(const std::string& message) {
    const std::wstring text = Wide(message);
    return MessageBoxW(nullptr, text.c_str(), L"Confirm",
                       MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON1 | MB_TASKMODAL) == IDOK;
}

void ShowUncaught(const std::exception_ptr& error) noexcept {
    try {
        ShowErrorBox(ui::ErrorBoxText(ui::ExceptionMessage(error)));
    } catch (...) {
        // Nothing is left to tell the user with; the program goes on.
    }
}

} // namespace vrin
