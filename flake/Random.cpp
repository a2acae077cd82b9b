// SPDX-License-Identifier: MIT
#include "flake/Random.h"

namespace vrin {

namespace {

PortableRandom& ProgramGenerator() {
    static PortableRandom generator;
    return generator;
}

// Each thread has its own current source, so that the flakes of a series drawn side by side on
// several threads each draw from a generator of their own. Every thread starts at the program's.
RandomSource*& CurrentSource() {
    thread_local RandomSource* source = &ProgramGenerator();
    return source;
}

} // namespace

int32_t PortableRandom::Next(int32_t n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    if (n <= 0) {
        return 0;
    }
    const uint64_t high = state_ >> 32;
    return static_cast<int32_t>((high * static_cast<uint64_t>(n)) >> 32);
}

void Randomize(uint64_t seed) {
    ProgramGenerator().Seed(seed);
}

uint64_t ProgramRandomState() {
    return ProgramGenerator().State();
}

void SetProgramRandomState(uint64_t state) {
    ProgramGenerator().SetState(state);
}

int32_t Random(int32_t n) {
    return CurrentSource()->Next(n);
}

ScopedRandomSource::ScopedRandomSource(RandomSource& source) : previous_(CurrentSource()) {
    CurrentSource() = &source;
}

ScopedRandomSource::~ScopedRandomSource() {
    CurrentSource() = previous_;
}

} // namespace vrin
