// The word list in memory: the letters of every entry back to back in one
// region, and for each entry the offset at which it starts, plus one more
// offset for the end of the last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "room.h"

namespace liststream {

struct list {
    room letters;
    room starts;  // uint32_t offsets into letters, size() + 1 of them
    size_t n = 0;

    size_t size() const { return n; }

    std::string_view operator[](size_t i) const
    {
        auto s = reinterpret_cast<const uint32_t*>(starts.data());
        return {reinterpret_cast<const char*>(letters.data()) + s[i], s[i + 1] - s[i]};
    }
};

}  // namespace liststream
