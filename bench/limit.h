// What the limit does with its memory: the block copied in as it stands and
// one offset for each entry written as a plain stream, i * 10, reading no
// entry's length. bench/limit does it in a run of its own, reader_bench's
// cold beside the reader in one process.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <string_view>

namespace bench {

// Where the letters start in a region for count entries: past count + 1
// offsets, on a 64-byte boundary, as the list's region is laid out.
inline size_t letters_at(uint64_t count) { return ((count + 1) * sizeof(uint32_t) + 63) / 64 * 64; }

// Fills a region of at least letters_at(count) + b.size() bytes.
inline void fill(unsigned char* region, std::string_view b, uint64_t count)
{
    std::memcpy(region + letters_at(count), b.data(), b.size());
    // Four at a time; the offsets' part of the region is whole 64 bytes.
    auto heads = reinterpret_cast<uint32_t*>(region);
    __m128i d = _mm_setr_epi32(0, 10, 20, 30);
    for (size_t i = 0; i <= count; i += 4, d = _mm_add_epi32(d, _mm_set1_epi32(40)))
        _mm_storeu_si128(reinterpret_cast<__m128i*>(heads + i), d);
}

}  // namespace bench
