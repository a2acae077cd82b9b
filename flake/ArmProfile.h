// SPDX-License-Identifier: MIT
// The random arm profile that all six arms of a flake share: for every tooth, the offset of its
// side-branch tip from the tooth's point on the arm, in units of the tooth spacing.
#pragma once

#include <array>
#include <cstdint>

namespace vrin {

class ArmProfile {
  public:
    static constexpr int Capacity = 300;

    // Indexed 1 to Capacity; index 0 is unused. Every entry starts at 0.0.
    std::array<double, Capacity + 1> BranchX{};
    std::array<double, Capacity + 1> BranchY{};

    // Overwrites entries 1 to n with a new profile, making exactly n + 3 draws from Random.
    // The rules are meant for 44 <= n <= Capacity (the settings keep Comb in 60..200 whenever a
    // draw runs); n above Capacity is taken as Capacity and n below 1 writes nothing.
    void GenerateProfile(int32_t n);

    // Two profiles are equal where every entry is.
    friend bool operator==(const ArmProfile& a, const ArmProfile& b) {
        return a.BranchX == b.BranchX && a.BranchY == b.BranchY;
    }
    friend bool operator!=(const ArmProfile& a, const ArmProfile& b) { return !(a == b); }

  private:
    void Store(int32_t i, int32_t len);
};

} // namespace vrin
