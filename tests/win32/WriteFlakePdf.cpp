// SPDX-License-Identifier: MIT
// Saves one flake as the Windows build's Save As saves a PDF file (the toolkit of the window,
// output/FlakeExport.h), opaque at 1600 x 1200, for tests/win32/pdf-test.sh to read back with
// poppler. Prints the flake number the file must carry.
//   write_flake_pdf FILE
#include <cstdio>
#include <exception>

#include "flake/FlakeNumber.h"
#include "output/FlakeExport.h"
#include "win32/Win32Toolkit.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_flake_pdf FILE\n");
        return 2;
    }
    try {
        vrin::FlakeRecipe recipe;
        recipe.State = 20240611;
        recipe.Core = 3;
        vrin::ExportRequest request;
        request.format = vrin::ExportFormat::Pdf;
        request.width = 1600;
        request.height = 1200;
        request.flakeNumber = vrin::FormatFlakeNumber(recipe);
        vrin::Win32Toolkit toolkit;
        vrin::SaveFlakeAs(toolkit, argv[1], request, recipe, vrin::ExistingFile::Replace);
        std::printf("%s\n", request.flakeNumber.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "write_flake_pdf: %s\n", e.what());
        return 1;
    }
    return 0;
}
