// The built-in block: the word list as a list stream, linked in as read-only
// data by block.S from the file the build step writes.
#pragma once

#include <cstddef>
#include <string_view>

extern "C" const char wordlist_b[];
extern "C" const size_t wordlist_b_len;

namespace wordlist {

inline std::string_view b() { return {wordlist_b, wordlist_b_len}; }

}  // namespace wordlist
