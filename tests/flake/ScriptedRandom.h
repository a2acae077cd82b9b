// SPDX-License-Identifier: MIT
// A random source for tests: answers each draw from a script and records the n of every draw, in
// order, so that tests can check how many draws were made and of what size.
#pragma once

#include <functional>
#include <vector>

#include "flake/Random.h"

namespace vrin::test {

class ScriptedRandom : public RandomSource {
  public:
    // script(k, n): the answer to draw number k (from 0), which asks for 0 <= r < n.
    explicit ScriptedRandom(std::function<int32_t(size_t k, int32_t n)> script)
        : script_(std::move(script)) {}

    int32_t Next(int32_t n) override {
        const size_t k = requests.size();
        requests.push_back(n);
        return script_(k, n);
    }

    std::vector<int32_t> requests;

  private:
    std::function<int32_t(size_t, int32_t)> script_;
};

} // namespace vrin::test
