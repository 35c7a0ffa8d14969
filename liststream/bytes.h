// The two steps of the block reader that look at many bytes at once, one
// namespace per processor: sse2 where x86-64 has it as its baseline,
// portable (8-byte words) everywhere else. native is the one entries.cpp
// takes; the tests hold portable against sse2 where both build.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace liststream::bytes {

// The bytes first_below_20 looks at.
inline constexpr size_t window = 64;

namespace portable {

// The 8 bytes at s, the first in the lowest bits whatever the byte order.
inline uint64_t low_first(const unsigned char* s)
{
    uint64_t w;
    std::memcpy(&w, s, sizeof w);
    if constexpr (std::endian::native == std::endian::big)
        w = std::byteswap(w);
    return w;
}

inline constexpr uint64_t ones = 0x0101010101010101, highs = 0x80 * ones;

// Whether none of the n bytes at s, a multiple of 64, is 80 or above.
inline bool ascii(const unsigned char* s, size_t n)
{
    uint64_t any = 0;
    for (size_t k = 0; k < n; k += 8) {
        uint64_t w;
        std::memcpy(&w, s + k, sizeof w);
        any |= w;
    }
    return (any & highs) == 0;
}

// The first byte below 0x20 in the 64 at s, or s itself where there is none.
inline const unsigned char* first_below_20(const unsigned char* s)
{
    for (size_t k = 0; k < window; k += 8) {
        // Each byte's top three bits; 0x80 of a byte is then set where they
        // are all clear, with no carry from one byte into the next.
        uint64_t top = low_first(s + k) & 0xe0 * ones;
        if (uint64_t m = ~(((top & 0x7f * ones) + 0x7f * ones) | top) & highs)
            return s + k + std::countr_zero(m) / 8;
    }
    return s;
}

}  // namespace portable

#ifdef __SSE2__
namespace sse2 {

inline bool ascii(const unsigned char* s, size_t n)
{
    __m128i any = _mm_setzero_si128();
    for (size_t k = 0; k < n; k += 64) {
        __m128i x[4];
        for (int u = 0; u < 4; ++u)
            x[u] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k + 16 * u));
        any = _mm_or_si128(any, _mm_or_si128(_mm_or_si128(x[0], x[1]), _mm_or_si128(x[2], x[3])));
    }
    return _mm_movemask_epi8(any) == 0;
}

inline const unsigned char* first_below_20(const unsigned char* s)
{
    const __m128i high = _mm_set1_epi8(static_cast<char>(0xe0)), zero = _mm_setzero_si128();
    for (size_t k = 0; k < window; k += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
        if (auto m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(x, high), zero))))
            return s + k + __builtin_ctz(m);
    }
    return s;
}

}  // namespace sse2
namespace native = sse2;
#else
namespace native = portable;
#endif

}  // namespace liststream::bytes
