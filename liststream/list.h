// The word list in memory, all in one region: for each entry the offset of
// its head, plus one more offset past the last entry, and then the entries
// back to back, each a head byte and its letters. The head byte is the one
// the entry's length had in the stream, or 0 where the length took more
// than one byte; an entry's letters run from just after its head to the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "room.h"

namespace liststream {

struct list {
    room mem;
    const uint32_t* heads = nullptr;  // size() + 1 offsets into letters
    const char* letters = nullptr;
    size_t n = 0;

    // A list moved from is left empty, pointing nowhere: its heads and
    // letters point into the room that has moved.
    list() = default;
    list(list&& o) noexcept
        : mem(std::move(o.mem)), heads(std::exchange(o.heads, nullptr)), letters(std::exchange(o.letters, nullptr)),
          n(std::exchange(o.n, 0))
    {
    }
    list& operator=(list&& o) noexcept
    {
        mem = std::move(o.mem);
        heads = std::exchange(o.heads, nullptr);
        letters = std::exchange(o.letters, nullptr);
        n = std::exchange(o.n, 0);
        return *this;
    }

    size_t size() const { return n; }

    std::string_view operator[](size_t i) const
    {
        return {letters + heads[i] + 1, heads[i + 1] - heads[i] - 1};
    }
};

}  // namespace liststream
