// SPDX-License-Identifier: MIT
// Talking to the print server without freezing the window: the exchange runs on a thread of its
// own while the calling thread goes on dispatching its events, so the window repaints and takes
// input meanwhile.
#pragma once

#include <functional>

namespace vrin {

// Runs `work` on a thread of its own and dispatches this thread's events until it has finished;
// rethrows what `work` threw. Once the application is quitting, the rest is waited for without
// dispatching.
void RunWhileDispatching(const std::function<void()>& work);

} // namespace vrin
