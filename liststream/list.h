// The word list in memory: for each entry the offset of its length in the
// bytes of the value it was read from, in a region of its own. The letters
// stay where they are, after each length; the list refers to those bytes
// and must not outlive them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "prim.h"
#include "room.h"

namespace liststream {

struct list {
    room mem;
    const uint32_t* heads = nullptr;     // size() offsets into the value
    const unsigned char* base = nullptr;  // the value's first entry
    const unsigned char* end = nullptr;   // and the end of the value
    size_t n = 0;

    // A list moved from is left empty, pointing nowhere: its heads point
    // into the room that has moved.
    list() = default;
    list(list&& o) noexcept
        : mem(std::move(o.mem)), heads(std::exchange(o.heads, nullptr)), base(std::exchange(o.base, nullptr)),
          end(std::exchange(o.end, nullptr)), n(std::exchange(o.n, 0))
    {
    }
    list& operator=(list&& o) noexcept
    {
        mem = std::move(o.mem);
        heads = std::exchange(o.heads, nullptr);
        base = std::exchange(o.base, nullptr);
        end = std::exchange(o.end, nullptr);
        n = std::exchange(o.n, 0);
        return *this;
    }

    size_t size() const { return n; }

    // The entry's letters in the value. A length that took one byte is that
    // byte; a longer one is read again in its long form, which the reader
    // has checked.
    std::string_view operator[](size_t i) const
    {
        const unsigned char* p = base + heads[i];
        if (*p < 0x80) [[likely]]
            return {reinterpret_cast<const char*>(p + 1), *p};
        cursor c{p, end};
        return *get_text(c);
    }
};

}  // namespace liststream
