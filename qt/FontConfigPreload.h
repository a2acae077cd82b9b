// SPDX-License-Identifier: MIT
// Fontconfig reads its configuration (some sixty XML files) and its font caches the first time a
// font is asked for, which at start-up is while the window is being built. A FontConfigPreload
// has that done on a thread of its own while the connection to the display is being made, and
// waits for the thread when asked to or when it goes. Fontconfig is thread-safe; had the two
// threads met, each would have read the configuration and one copy would have been dropped.
#pragma once

#include <thread>

namespace vrin {

class FontConfigPreload {
  public:
    // Starts the thread; where no thread can be started the configuration is read as before, at
    // the first font.
    FontConfigPreload();
    ~FontConfigPreload();
    FontConfigPreload(const FontConfigPreload&) = delete;
    FontConfigPreload& operator=(const FontConfigPreload&) = delete;

    // Returns once the configuration is read.
    void Wait();

  private:
    std::thread thread_;
};

} // namespace vrin
