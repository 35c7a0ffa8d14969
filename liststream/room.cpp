#include "room.h"

#include <sys/auxv.h>
#include <sys/mman.h>

#include <cstdint>
#include <utility>

#include "pages.h"

namespace liststream {

size_t pages::size()
{
    size_t page = getauxval(AT_PAGESZ);
    return page ? page : 4096;  // Linux always gives it
}

room& room::operator=(room&& o) noexcept
{
    if (this != &o) {
        drop();
        p = std::exchange(o.p, nullptr);
        cap = std::exchange(o.cap, 0);
    }
    return *this;
}

room::~room() { drop(); }

void room::drop()
{
    if (p)
        munmap(p, cap);
    p = nullptr, cap = 0;
}

// A room that takes huge pages (pages.h) maps one huge page more than asked
// and trims the ends so that it starts on a huge-page boundary, where the
// kernel can back it with huge pages; where they are refused or switched off
// it stays on ordinary pages. Where that much address space cannot be had (a
// tight RLIMIT_AS), or huge pages are not for it, it takes exactly the pages
// needed.
bool room::take(size_t n)
{
    drop();
    if (n > SIZE_MAX / 2)
        return false;
    auto map = [](size_t len) {
        return mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    };
    size_t page = pages::size();
    if (size_t huge = pages::huge(n, page)) {
        size_t len = pages::whole(n, huge);
        if (void* m = map(len + huge); m != MAP_FAILED) {
            auto w = pages::trim(reinterpret_cast<uintptr_t>(m), huge);
            if (w.head)
                munmap(m, w.head);
            if (w.tail)
                munmap(reinterpret_cast<void*>(w.start + len), w.tail);
            p = reinterpret_cast<unsigned char*>(w.start);
            cap = len;
            // Only a hint: refused where the kernel has no huge pages for it.
            madvise(p, cap, MADV_HUGEPAGE);
            return true;
        }
    }
    size_t len = pages::whole(n, page);
    void* m = map(len);
    if (m == MAP_FAILED)
        return false;
    p = static_cast<unsigned char*>(m);
    cap = len;
    return true;
}

}  // namespace liststream
