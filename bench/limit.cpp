// The limit: the least that a run must do to hold the list as word holds it,
// one offset for each entry into the block, in fresh memory. It maps the
// block in as read does, reads every byte of the value once, as the check of
// the lengths must, takes a room of 4 bytes for each entry and writes one
// offset for each entry into it as a plain stream that reads no entry's
// length (limit.h), and prints a constant word. Linked as word is, with the
// same block.
//
//     limit          does that
//     limit times    and reads the monotonic clock at the start of main and
//                    after each step, and writes those times, in nanoseconds,
//                    as one line of text to file descriptor 3 (bench/phases)
//     limit size     prints the bytes of the region it takes, as steps does
//
// Only the messages' lengths and the value's count are read to know the
// region's size; every byte of the entries is read once, and only to know
// that none is 80 or above.

#include <unistd.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "clock.h"
#include "limit.h"
#include "liststream/prim.h"
#include "liststream/read.h"
#include "liststream/room.h"
#include "value.h"
#include "wordlist/block.h"

namespace {

int fail(const char* what)
{
    std::fprintf(stderr, "limit: %s\n", what);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // main entered, block mapped, value read and offsets written, word written
    int64_t t[4] = {};
    bool timed = argc == 2 && std::strcmp(argv[1], "times") == 0;
    if (timed)
        t[0] = bench::now();
    auto b = wordlist::b();
    liststream::warm(b);
    if (timed)
        t[1] = bench::now();

    auto v = bench::value_count(liststream::over(b));
    if (!v || v->count > v->entries.left())
        return fail("the built-in block holds no value");
    uint64_t count = v->count;
    liststream::room r;
    if (!r.take(static_cast<size_t>(bench::offsets_size(count))))
        return fail("no memory");
    if (argc == 2 && std::strcmp(argv[1], "size") == 0) {
        std::printf("%zu\n", r.size());
        return 0;
    }
    if (!bench::scan(v->entries.p, v->entries.left()))
        return fail("the value holds a byte of 80 or above, which the shipped list has not");
    bench::offsets(r.data(), count);
    if (timed)
        t[2] = bench::now();

    if (write(STDOUT_FILENO, "quibble\n", 8) != 8)
        return 2;
    if (timed) {
        t[3] = bench::now();
        dprintf(3, "%" PRId64 " %" PRId64 " %" PRId64 " %" PRId64 "\n", t[0], t[1], t[2], t[3]);
    }
    return 0;
}
