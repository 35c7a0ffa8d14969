// Reading a word list from a list stream.
#pragma once

#include <cstdint>
#include <expected>
#include <string_view>

#include "list.h"

namespace liststream {

// Why a stream was refused, and the offset of the byte where that was found.
struct failure {
    const char* what;
    uint64_t at;
};

// Reads the definition messages ahead of one value message and that value, a
// list of texts; nothing after it is read. Gives the whole list or a failure.
std::expected<list, failure> read(std::string_view stream);

}  // namespace liststream
