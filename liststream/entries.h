// Reading the entries of a list value: the part of a stream that holds
// nearly all its bytes, and so the part a run spends its time in.
#pragma once

#include <cstdint>
#include <optional>

#include "list.h"
#include "prim.h"

namespace liststream {

// Why entries stopped short of the count.
enum class stopped : uint8_t {
    wide_length,  // at a length's count byte of 80 to F7
    no_length,    // where the value ends before an entry's length
    past_end,     // at an entry that runs past the end of the value
    too_long,     // before the first entry: the value holds more than 4 GiB
    no_room,      // before the first entry, for want of the list's room: no fault of the value
};

// What the user is told of it.
const char* text(stopped why);

// Reads count texts from c into l, which then refers to c's bytes: gives
// nothing, or why it stopped with c at the entry where it did. Each entry
// takes at least one byte of c, so what c holds bounds the room taken; the
// count is not trusted.
std::optional<stopped> entries(cursor& c, uint64_t count, list& l);

// The same, one entry after another and never a stretch at once: what
// entries must agree with, byte for byte and refusal for refusal.
std::optional<stopped> entries_one_by_one(cursor& c, uint64_t count, list& l);

}  // namespace liststream
