// SPDX-License-Identifier: MIT
// The program entry on Windows. It reads no command line. Exit code 0 after a normal end.
#include <exception>

#include "app/TForm1.h"
#include "win32/MessageBoxes.h"
#include "win32/Win32Toolkit.h"
#include "win32/WinApi.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    try {
        vrin::Win32Toolkit toolkit;
        TForm1 form(toolkit);
        form.Window().Show();
        return vrin::RunMessageLoop();
    } catch (...) {
        // A failure outside every handler (the window could not be made): say so and end.
        vrin::ShowUncaught(std::current_exception());
        return 1;
    }
}
