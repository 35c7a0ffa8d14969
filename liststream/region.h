// For the benchmark and the tests, not the command: the size of the region
// that the reader takes for a list.
#pragma once

#include <cstddef>
#include <cstdint>

namespace liststream {

// The bytes of the list's region that entries takes for count entries in a
// value of which bytes are left after the count.
size_t region(uint64_t count, size_t bytes);

}  // namespace liststream
