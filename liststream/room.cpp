#include "room.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace liststream {

room& room::operator=(room&& o) noexcept
{
    std::swap(p, o.p);
    std::swap(cap, o.cap);
    return *this;
}

room::~room() { std::free(p); }

// At least doubles, so that filling a room of n bytes copies O(n) bytes.
bool room::grow(size_t n)
{
    if (n > SIZE_MAX / 2)
        return false;
    size_t c = cap ? cap : 4096;
    while (c < n)
        c *= 2;
    void* q = std::realloc(p, c);
    if (!q)
        return false;
    p = static_cast<unsigned char*>(q);
    cap = c;
    return true;
}

}  // namespace liststream
