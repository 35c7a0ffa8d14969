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
// off it stays on ordinary pages. Where that much address space cannot be
// had (a tight RLIMIT_AS), it takes exactly the pages needed, unaligned.
bool room::take(size_t n)
{
    drop();
    if (n > SIZE_MAX / 2)
        return false;
    auto map = [](size_t len) {
        return mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    };
    size_t pages = n ? (n + page - 1) / page * page : page;
    if (n >= least_huge) {
        size_t len = (n + huge - 1) / huge * huge;
        if (void* m = map(len + huge); m != MAP_FAILED) {
            auto a = reinterpret_cast<uintptr_t>(m);
            uintptr_t start = (a + huge - 1) / huge * huge;
            if (start > a)
                munmap(m, start - a);
            if (size_t tail = a + huge - start)
                munmap(reinterpret_cast<void*>(start + len), tail);
            p = reinterpret_cast<unsigned char*>(start);
            cap = len;
            madvise(p, cap, MADV_HUGEPAGE);
            return true;
        }
    }
    void* m = map(pages);
    if (m == MAP_FAILED)
        return false;
    p = static_cast<unsigned char*>(m);
    cap = pages;
    return true;
}

void warm(std::string_view bytes)
{
    auto a = reinterpret_cast<uintptr_t>(bytes.data());
    uintptr_t first = a & ~uintptr_t{page - 1};
    madvise(reinterpret_cast<void*>(first), a + bytes.size() - first, MADV_POPULATE_READ);
}

}  // namespace liststream
