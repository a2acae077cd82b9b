// SPDX-License-Identifier: MIT
#include "qt/PrintLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <memory>
#include <vector>

#include "base/Errors.h"

namespace vrin {

namespace {

// Hands out the pointer itself by reference, so ProgramPrinting and UsePrinting can assign it;
// null means no printing has been chosen yet.
const PrintModuleEntry*& current() {
    static const PrintModuleEntry* entry = nullptr;
    return entry;
}

// The modules loaded, kept to the end of the run: the printer object a module made lives until
// the application object goes. Destroying a QLibrary does not unload its library.
std::vector<std::unique_ptr<QLibrary>>& loaded() {
    static std::vector<std::unique_ptr<QLibrary>> libraries;
    return libraries;
}

[[noreturn]] void unavailable(const std::string& why) {
    throw VrinError("Printing is not available. " + why);
}

} // namespace

QString PrintModulePath() {
    const QDir here(QCoreApplication::applicationDirPath());
    const QString installed =
        QStringLiteral(VRIN_PRINT_MODULE_INSTALLED_DIR "/" VRIN_PRINT_MODULE_FILE);
    // The installed file wins even when another lies beside the executable.
    if (QFileInfo::exists(installed)) {
        return installed;
    }
    const QString beside = here.filePath(QStringLiteral(VRIN_PRINT_MODULE_FILE));
    // With neither file there, the installed path is returned, so the load error concerns that
    // one.
    return QFileInfo::exists(beside) ? beside : installed;
}

const PrintModuleEntry& LoadPrintModule(const QString& path) {
    auto library = std::make_unique<QLibrary>(path);
    if (!library->load()) {
        unavailable(library->errorString().toStdString());
    }
    const auto entryFunction =
        reinterpret_cast<PrintModuleEntryFunction>(library->resolve(PrintModuleEntryName));
    const std::string shownPath = "\"" + QDir::toNativeSeparators(path).toStdString() + "\"";
    if (entryFunction == nullptr) {
        // QLibrary gives no reason for a missing symbol.
        library->unload();
        unavailable("The library " + shownPath + " is not a print module: it has no function " +
                    PrintModuleEntryName);
    }
    const PrintModuleEntry* entry = entryFunction();
    if (entry == nullptr || entry->version != PrintModuleVersion) {
        // The text is made before unload(), because the entry belongs to the library and must not
        // be read afterwards.
        const std::string version = entry == nullptr ? "none" : std::to_string(entry->version);
        library->unload();
        unavailable("The print module " + shownPath + " has interface version " + version +
                    ", and this program needs version " + std::to_string(PrintModuleVersion));
    }
    // Only a library that passed both checks is kept. Its table is returned by reference, so the
    // library has to stay loaded.
    loaded().push_back(std::move(library));
    return *entry;
}

const PrintModuleEntry& ProgramPrinting() {
    if (current() == nullptr) {
        // Assigned only once LoadPrintModule returns; when it throws, the pointer stays null and
        // the next call loads again.
        current() = &LoadPrintModule(PrintModulePath());
    }
    return *current();
}

void UsePrinting(const PrintModuleEntry& entry) {
    // Only the address is kept, so the entry must outlive all later printing. A module loaded
    // earlier stays loaded.
    current() = &entry;
}

} // namespace vrin
