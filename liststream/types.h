// The type numbers of a list stream that the reader and the writer know.
#pragma once

#include <cstdint>

namespace liststream {

// Texts, a type of the format's own: the elements of a word list.
inline constexpr int64_t text_type = 6;

// The type number under which a stream defines its list of texts.
inline constexpr int64_t list_type = 64;

}  // namespace liststream
