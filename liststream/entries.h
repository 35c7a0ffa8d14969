// Reading the entries of a list value: the part of a stream that holds
// nearly all its bytes, and so the part a run spends its time in.
#pragma once

#include <cstdint>

#include "list.h"
#include "prim.h"

namespace liststream {

// Reads count texts from c into l: gives nullptr, or why it stopped with c
// at the entry where it did. Each entry takes at least one byte of c, so
// what c holds bounds the room taken; the count is not trusted.
const char* entries(cursor& c, uint64_t count, list& l);

// Why entries stopped where the list's room cannot be had: no fault of the
// byte it stopped at.
inline constexpr const char* no_room = "out of memory while building the list";

// The same, one entry after another and never a stretch at once: what
// entries must agree with, byte for byte and refusal for refusal.
const char* entries_one_by_one(cursor& c, uint64_t count, list& l);

}  // namespace liststream
