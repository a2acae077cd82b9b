// SPDX-License-Identifier: MIT
#include "FakeToolkit.h"

namespace vrin::test {

// Stands in for the platform with objects held in memory. Windows and images go to the caller,
// while messages are recorded in a list and answered from the front of a queue, so a test fills
// the queues beforehand and reads the lists afterwards.
std::unique_ptr<ui::Form> FakeToolkit::CreateForm(ui::FormEvents& events) {
    auto made = std::make_unique<FakeForm>(events);
    // form only borrows the window that the caller will own, so it is good no longer than the
    // caller keeps it.
    form = made.get();
    return made;
}

std::unique_ptr<ui::ImageCanvas> FakeToolkit::CreateImage(int32_t width, int32_t height) {
    // Runs before the canvas exists, so if the hook throws, no image is made.
    if (whileImageIsMade) {
        whileImageIsMade();
    }
    return std::make_unique<FakeCanvas>(width, height, raster::PixelOf(255, 255, 255));
}

std::unique_ptr<ui::ImageCanvas> FakeToolkit::CreateTransparentImage(int32_t width,
                                                                     int32_t height) {
    if (whileImageIsMade) {
        whileImageIsMade();
    }
    // The pixels start at 0 here, not at the white of CreateImage.
    return std::make_unique<FakeCanvas>(width, height, 0);
}

std::string FakeToolkit::EncodePng(const raster::ConstPixelView& pixels, bool,
                                   const std::vector<ui::ImageText>&) {
    return "fake PNG " + std::to_string(pixels.width) + " x " + std::to_string(pixels.height);
}

bool FakeToolkit::Confirm(const std::string& message) {
    confirmations.push_back(message);
    if (confirmAnswers.empty()) {
        return true;
    }
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

ui::ErrorBoxChoice FakeToolkit::ShowErrorBox(const std::string& text,
                                             bool offerCloseWithoutSaving) {
    errors.push_back({text, offerCloseWithoutSaving});
    if (errorBoxAnswers.empty()) {
        return ui::ErrorBoxChoice::Ok;
    }
    const ui::ErrorBoxChoice answer = errorBoxAnswers.front();
    errorBoxAnswers.pop_front();
    return answer;
}

} // namespace vrin::test
