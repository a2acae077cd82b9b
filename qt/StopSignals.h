// SPDX-License-Identifier: MIT
// SIGINT, SIGTERM and SIGHUP, the signals that ask a program to stop (Ctrl-C, kill, the end of
// the desktop session or of the terminal), taken by a thread of their own so that the program
// stops at a moment of its choosing: the first one is handed to the program, a second ends it at
// once. Files in flight have no name or a temporary one, which is removed first, so even then no
// partial file is left under a final name.
#pragma once

#include <functional>
#include <string>

namespace vrin {

// Blocks the three signals in the calling thread, and so in every thread it starts later (call
// it first in main, before any thread is started), and starts the thread that takes them. The
// first calls `firstStop` with its number on that thread; the second removes the temporary files
// of the writes in flight, writes `atOnceMessage` to standard error and ends the process with
// 128 + its number. A signal that the program was started with ignored (nohup) stays ignored.
void WatchStopSignals(std::function<void(int)> firstStop, std::string atOnceMessage);

} // namespace vrin
