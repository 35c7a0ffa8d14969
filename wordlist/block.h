// The built-in block: the word list as a list stream, linked in as read-only
// data by block.S.in from the file the build step writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" const char wordlist_b[];
// Eight bytes on every processor, as block.S.in writes it.
extern "C" const uint64_t wordlist_b_len;

namespace wordlist {

inline std::string_view b() { return {wordlist_b, static_cast<size_t>(wordlist_b_len)}; }

}  // namespace wordlist
