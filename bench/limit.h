// What the limit does: every byte of the value read once, as the check of
// the lengths must, and one offset for each entry written into a region of
// just that size, as a plain stream, i * 10, that reads no entry's length.
// bench/limit does it in a run of its own, reader_bench's cold beside the
// reader in one process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace bench {

// The bytes of count offsets.
inline uint64_t offsets_size(uint64_t count) { return count * sizeof(uint32_t); }

// Reads each of the n bytes at s once; gives whether none is 80 or above.
// In vectors of the compiler's own, which are SSE2 on x86-64.
inline bool scan(const unsigned char* s, size_t n)
{
    using sixteen = unsigned char __attribute__((vector_size(16)));
    sixteen any = {}, x[4];
    size_t k = 0;
    for (; k + sizeof x <= n; k += sizeof x) {
        std::memcpy(x, s + k, sizeof x);
        any |= (x[0] | x[1]) | (x[2] | x[3]);
    }
    unsigned char rest = 0;
    for (; k < n; ++k)
        rest |= s[k];
    for (size_t i = 0; i < sizeof any; ++i)
        rest |= any[i];
    return rest < 0x80;
}

// Writes count offsets at region, which holds offsets_size(count) bytes.
inline void offsets(unsigned char* region, uint64_t count)
{
    // Four at a time, in a vector of the compiler's own, which is one store
    // where the processor has vectors.
    using four = uint32_t __attribute__((vector_size(16)));
    auto heads = reinterpret_cast<uint32_t*>(region);
    four d = {0, 10, 20, 30};
    size_t i = 0;
    for (; i + 4 <= count; i += 4, d += 40)
        std::memcpy(heads + i, &d, sizeof d);
    for (; i < count; ++i)
        heads[i] = static_cast<uint32_t>(i * 10);
}

}  // namespace bench
