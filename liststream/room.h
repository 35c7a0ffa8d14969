// Where a list keeps its bytes: one region of zeroed memory, taken in one
// piece and backed by the kernel only as it is first written. How that
// memory is got lives here and nowhere else.
#pragma once

#include <cstddef>

namespace liststream {

class room {
public:
    room() = default;
    // A room moved from holds nothing; one moved into drops what it held.
    room(room&& o) noexcept : p(o.p), cap(o.cap) { o.p = nullptr, o.cap = 0; }
    room& operator=(room&& o) noexcept;
    ~room();

    // Takes room for n bytes, dropping any held before; false when the
    // memory cannot be had.
    bool take(size_t n);

    // The bytes held, room to spare included.
    size_t size() const { return cap; }

    unsigned char* data() { return p; }
    const unsigned char* data() const { return p; }

private:
    void drop();

    unsigned char* p = nullptr;
    size_t cap = 0;
};

}  // namespace liststream
