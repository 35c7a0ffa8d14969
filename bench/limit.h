// What the limit does with its memory: the block copied in as it stands and
// one offset for each entry written as a plain stream, i * 10, reading no
// entry's length. bench/limit does it in a run of its own, reader_bench's
// cold beside the reader in one process.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace bench {

// Where the letters start in a region for count entries: past count + 1
// offsets, on a 64-byte boundary, as the list's region is laid out.
inline uint64_t letters_at(uint64_t count) { return ((count + 1) * sizeof(uint32_t) + 63) / 64 * 64; }

// Fills a region of at least letters_at(count) + b.size() bytes.
inline void fill(unsigned char* region, std::string_view b, uint64_t count)
{
    std::memcpy(region + static_cast<size_t>(letters_at(count)), b.data(), b.size());
    // Four at a time, in a vector of the compiler's own, which is one store
    // where the processor has vectors; the offsets' part of the region is
    // whole 64 bytes.
    using four = uint32_t __attribute__((vector_size(16)));
    auto heads = reinterpret_cast<uint32_t*>(region);
    four d = {0, 10, 20, 30};
    for (size_t i = 0; i <= count; i += 4, d += 40)
        std::memcpy(heads + i, &d, sizeof d);
}

}  // namespace bench
