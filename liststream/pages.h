// How the list's memory and the block's mapping fall on pages, for a page
// size given: plain arithmetic, so that the tests can try pages of 4, 16 and
// 64 KiB on a machine that has one size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace liststream::pages {

// The page size that the kernel gave this process, read from its auxiliary
// vector: no file is read.
size_t size();

// n bytes rounded up to whole pages of page bytes; one page for none.
constexpr size_t whole(size_t n, size_t page) { return n ? (n + page - 1) / page * page : page; }

// The huge page that a room of n bytes is aligned to and asked to be backed
// by, or 0 for none. Only where pages are 4 KiB: a huge page is then 2 MiB
// (1 MiB on s390x, which 2 MiB alignment covers), and from 64 KiB on it costs
// less than the faults of the ordinary pages, at about 11 us each on a
// virtual machine. With 16 or 64 KiB pages a huge page is 32 or 512 MiB, far
// more to clear than a list of a few MB, and the larger pages already cut
// the faults 4 or 16 times.
constexpr size_t huge(size_t n, size_t page)
{
    return page == 4096 && n >= size_t{64} << 10 ? size_t{2} << 20 : 0;
}

// A mapping at a, one huge page longer than the room it is for: the room
// starts at start, on a huge-page boundary, and head bytes before it and
// tail bytes after it are to be unmapped.
struct window {
    uintptr_t start;
    size_t head, tail;
};

constexpr window trim(uintptr_t a, size_t huge)
{
    uintptr_t start = (a + huge - 1) / huge * huge;
    return {start, start - a, huge - (start - a)};
}

// The span of whole pages that holds n bytes at a, for madvise, which takes
// only a start on a page boundary.
struct span {
    uintptr_t start;
    size_t len;
};

constexpr span holding(uintptr_t a, size_t n, size_t page)
{
    uintptr_t start = a & ~uintptr_t{page - 1};
    return {start, a - start + n};
}

}  // namespace liststream::pages
