// The word list in memory: for each entry the offset at which its letters
// start, plus one more offset for the end of the last, and then the letters
// of every entry back to back, all in one region.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "room.h"

namespace liststream {

struct list {
    room mem;
    const uint32_t* starts = nullptr;  // size() + 1 offsets into letters
    const char* letters = nullptr;
    size_t n = 0;

    size_t size() const { return n; }

    std::string_view operator[](size_t i) const { return {letters + starts[i], starts[i + 1] - starts[i]}; }
};

}  // namespace liststream
