// SPDX-License-Identifier: MIT
// Makes a run of results side by side on several threads and hands them on in their order, on
// the calling thread: the way a series of flakes is drawn on all cores and still written one
// after the other, so that on a failure every file before it is whole and none after it begun.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace vrin::render {

// Calls make(i, worker) for i in 0..count-1 on `threads` worker threads (on the calling thread
// alone where `threads` is 1 or less) and consume(i, result) on the calling thread in the order
// of i. `worker` numbers the thread that makes the result, below `threads` (0 on the calling
// thread), so that each thread can keep what it reuses from one result to the next. At most a few
// results per thread wait to be consumed, so memory stays bounded however long the run. The first
// exception, from make or consume, stops the run: no consume follows it, the workers finish the
// result they are making and stop, and the exception is rethrown here.
// The most results taken and not yet handed on at once (those being made included) on `threads`
// threads: what a run keeps in memory besides each thread's own working state.
size_t ResultsInFlight(unsigned threads);

void MakeInOrder(size_t count, unsigned threads,
                 const std::function<std::string(size_t, unsigned)>& make,
                 const std::function<void(size_t, std::string&)>& consume);

} // namespace vrin::render
