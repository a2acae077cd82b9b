// SPDX-License-Identifier: MIT
// The program's one pseudo-random generator. The arm profile and the tooth colours both draw from
// it, in fixed orders. The sequence depends only on the seed: the same with every compiler and
// standard library. Tests replace the source for a scope to script the draws.
#pragma once

#include <cstdint>

namespace vrin {

// A source of uniform integers r with 0 <= r < n, for n >= 1.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual int32_t Next(int32_t n) = 0;
};

// A 64-bit linear congruential generator (Knuth's MMIX constants). Each draw takes the high 32
// bits of the state and maps them onto 0..n-1 by a multiply and shift.
class PortableRandom : public RandomSource {
  public:
    explicit PortableRandom(uint64_t seed = 0) : state_(seed) {}
    void Seed(uint64_t seed) { state_ = seed; }
    int32_t Next(int32_t n) override;

    // The whole state: a generator set to a state read earlier repeats the draws made from it.
    // Seeding with s sets the state s, so State() right after Seed(s) is s.
    uint64_t State() const { return state_; }
    void SetState(uint64_t state) { state_ = state; }

  private:
    uint64_t state_;
};

// Seeds the program's generator; the start-up sequence does this once.
void Randomize(uint64_t seed);

// The state of the program's generator, the one Random() draws from unless a ScopedRandomSource
// has replaced it. Setting a state read before makes the following draws repeat exactly.
uint64_t ProgramRandomState();
void SetProgramRandomState(uint64_t state);

// One draw from the current source: 0 <= r < n. n below 1 gives 0 and still counts as a draw.
int32_t Random(int32_t n);

// Makes `source` the generator that Random() draws from on this thread until the guard goes out
// of scope. Other threads keep theirs.
class ScopedRandomSource {
  public:
    explicit ScopedRandomSource(RandomSource& source);
    ~ScopedRandomSource();
    ScopedRandomSource(const ScopedRandomSource&) = delete;
    ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

  private:
    RandomSource* previous_;
};

} // namespace vrin
