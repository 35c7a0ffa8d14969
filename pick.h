// How a run turns its random bits into the index of an entry. The command and
// its fairness test both call these, so that the test sees the same reduction.
#pragma once

#include <cstdint>

namespace word {

// The 63 of 64 random bits that a draw keeps: the top bit cleared.
constexpr uint64_t keep63(uint64_t bits) { return bits & ~(uint64_t{1} << 63); }

// The index that a draw r of 63 bits chooses among n > 0 entries. Uniform r
// makes each index equally likely but for a bias below n / 2^63 (under 2^-30
// for any list a block can hold).
constexpr uint64_t pick(uint64_t r, uint64_t n) { return r % n; }

}  // namespace word
