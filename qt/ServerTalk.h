// Talking to the print server without freezing the window: the exchange runs on a thread of its
// own while the calling thread goes on dispatching its events, so the window repaints and takes
// input meanwhile. Also whether a PDF page was written to its end.
#pragma once

#include <QString>

#include <functional>

namespace vrin {

// Runs `work` on a thread of its own and dispatches this thread's events until it has finished;
// rethrows what `work` threw. Once the application is quitting, the rest is waited for without
// dispatching.
void RunWhileDispatching(const std::function<void()>& work);

// A PDF whose writing stopped early (a full disk) lacks the end-of-file marker: false for it and
// for a file that cannot be read.
bool PdfFileComplete(const QString& path);

} // namespace vrin
