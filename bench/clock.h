// The monotonic clock, as the benchmark's programs read it.
#pragma once

#include <time.h>

#include <cstdint>

namespace bench {

// Nanoseconds on CLOCK_MONOTONIC.
inline int64_t now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

}  // namespace bench
