// Placeholder until the settings file is written: every operation fails plainly.
#include "SettingsFile.h"

#include "Errors.h"

namespace vrin {

bool SettingsFileExists(const std::string&) { return false; }
void LoadSettingsFile(FlakeSettings&, LineList&, const std::string&) {
    throw VrinError("The settings file cannot be read yet");
}
void SaveSettingsFile(const FlakeSettings&, LineList&, const std::string&) {
    throw VrinError("The settings file cannot be written yet");
}

} // namespace vrin
