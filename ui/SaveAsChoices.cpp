// SPDX-License-Identifier: MIT
#include "ui/SaveAsChoices.h"

#include <filesystem>
#include <system_error>

namespace vrin::ui {

namespace fs = std::filesystem;

namespace {

// Names are UTF-8 on every system.
fs::path PathOf(const std::string& text) {
    return fs::u8path(text);
}

bool Taken(const std::string& folder, const std::string& name) {
    std::error_code error;
    // This overload reports a failed look-up through the error code instead of throwing, and
    // returns false then, so the result alone does not show that a name is free.
    const bool exists = fs::exists(PathOf(folder) / PathOf(name), error);
    // A name that cannot be looked at is not offered either.
    return exists || (error && error != std::errc::no_such_file_or_directory);
}

std::string WorkingFolder() {
    std::error_code error;
    const fs::path here = fs::current_path(error);
    return error ? std::string(".") : here.u8string();
}

} // namespace

std::string FreeNumberedName(const std::string& folder, const char* extension) {
    std::string name;
    // The bound ends the search; with every number taken, the last name tried is returned.
    for (int number = 1; number <= 999999; ++number) {
        std::string digits = std::to_string(number);
        if (digits.size() < 3) {
            // Pads to at least three digits: 7 becomes 007, while 1000 stays as it is.
            digits.insert(0, 3 - digits.size(), '0');
        }
        name = "Vrin" + digits + "." + extension;
        if (!Taken(folder, name)) {
            break;
        }
    }
    return name;
}

SaveAsOffer SaveAsChoices::Offer(const std::string& flakeNumber, const Size& size) const {
    SaveAsOffer offer;
    if (last_) {
        const fs::path path = PathOf(last_->path);
        // A path that is a bare file name has no parent, so the working folder stands in for it.
        offer.folder = path.has_parent_path() ? path.parent_path().u8string() : WorkingFolder();
        offer.format = last_->format;
        offer.width = last_->width;
        offer.height = last_->height;
        // Transparency is offered again only where the remembered format can hold it.
        offer.transparent = last_->transparent && SaveFormatHasTransparency(last_->format);
    } else {
        offer.folder = WorkingFolder();
        offer.width = size.width;
        offer.height = size.height;
    }
    // Taken after both branches, since the extension follows the format they leave in the offer.
    const char* const extension = SaveFormatExtension(offer.format);
    // The name is only looked up, not reserved, so another program can still create the file
    // before the save.
    if (!flakeNumber.empty() && !Taken(offer.folder, flakeNumber + "." + extension)) {
        offer.name = flakeNumber + "." + extension;
    } else {
        offer.name = FreeNumberedName(offer.folder, extension);
    }
    return offer;
}

void SaveAsChoices::Remember(const SaveAsRequest& request) {
    last_ = request;
}

} // namespace vrin::ui
