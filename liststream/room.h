// Where a list keeps its bytes: one contiguous region that grows as it is
// filled. Everything about how that memory is got lives here.
#pragma once

#include <cstddef>

namespace liststream {

class room {
public:
    room() = default;
    room(room&& o) noexcept : p(o.p), cap(o.cap) { o.p = nullptr, o.cap = 0; }
    room& operator=(room&& o) noexcept;
    ~room();

    // Makes room for at least n bytes in all, keeping what is there;
    // false when the memory cannot be had.
    bool fit(size_t n) { return n <= cap || grow(n); }

    // The bytes held now, room to spare included.
    size_t size() const { return cap; }

    unsigned char* data() { return p; }
    const unsigned char* data() const { return p; }

private:
    bool grow(size_t n);

    unsigned char* p = nullptr;
    size_t cap = 0;
};

}  // namespace liststream
