#include "room.h"

#include <sys/mman.h>

#include <cstdint>
#include <utility>

namespace liststream {

namespace {

// Huge pages: a list of a few MB then costs a few page faults, not a thousand.
constexpr size_t huge = size_t{2} << 20;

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

// Maps one huge page more than asked and trims the ends so that the region
// starts on a huge-page boundary, where the kernel can back it with huge pages.
// Where they are refused or switched off it stays on ordinary pages.
bool room::take(size_t n)
{
    drop();
    if (n > SIZE_MAX / 2)
        return false;
    size_t len = (n + huge - 1) / huge * huge;
    if (len == 0)
        len = huge;
    void* m = mmap(nullptr, len + huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (m == MAP_FAILED)
        return false;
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

void warm(std::string_view bytes)
{
    auto a = reinterpret_cast<uintptr_t>(bytes.data());
    uintptr_t page = a & ~uintptr_t{4095};
    madvise(reinterpret_cast<void*>(page), a + bytes.size() - page, MADV_POPULATE_READ);
}

}  // namespace liststream
