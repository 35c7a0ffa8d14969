#include "room.h"

#include <sys/mman.h>

#include <cstdint>
#include <utility>

namespace liststream {

namespace {

// Huge pages: a list of a few MB then costs a few page faults, not a thousand.
// A room of 64 KiB or more takes them: the first write of an ordinary page
// costs about 11 us on a virtual machine, so 16 of them cost more than
// clearing a whole huge page.
constexpr size_t huge = size_t{2} << 20, page = 4096, least_huge = size_t{64} << 10;

}  // namespace

room& room::operator=(room&& o) noexcept
{
    std::swap(p, o.p);
    std::swap(cap, o.cap);
    return *this;
}

room::~room() { drop(); }

void room::drop()
{
    if (p)
        munmap(p, cap);
    p = nullptr, cap = 0;
}

// A room under 64 KiB is ordinary pages. A larger one maps one huge page more than
// asked and trims the ends so that it starts on a huge-page boundary, where
// the kernel can back it with huge pages; where they are refused or switched
// off it stays on ordinary pages.
bool room::take(size_t n)
{
    drop();
    if (n > SIZE_MAX / 2)
        return false;
    size_t unit = n < least_huge ? page : huge;
    size_t len = n ? (n + unit - 1) / unit * unit : page;
    size_t slack = unit == huge ? huge : 0;
    void* m = mmap(nullptr, len + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (m == MAP_FAILED)
        return false;
    auto a = reinterpret_cast<uintptr_t>(m);
    uintptr_t start = (a + unit - 1) / unit * unit;
    if (start > a)
        munmap(m, start - a);
    if (size_t tail = a + slack - start)
        munmap(reinterpret_cast<void*>(start + len), tail);
    p = reinterpret_cast<unsigned char*>(start);
    cap = len;
    if (unit == huge)
        madvise(p, cap, MADV_HUGEPAGE);
    return true;
}

void warm(std::string_view bytes)
{
    auto a = reinterpret_cast<uintptr_t>(bytes.data());
    uintptr_t first = a & ~uintptr_t{page - 1};
    madvise(reinterpret_cast<void*>(first), a + bytes.size() - first, MADV_POPULATE_READ);
}

}  // namespace liststream
