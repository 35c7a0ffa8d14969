// The limit: the least that a run must do to hold the list as word holds it,
// one offset for each entry and the entries as they stand, in fresh memory.
// It maps the block in as read does, takes a room of the size the reader
// takes for this block, copies every byte of the block into it, writes one
// offset for each entry (and one past the last) as a plain stream that reads
// no entry's length (limit.h), and prints a constant word. Linked as word is,
// with the same block.
//
//     limit          does that
//     limit times    and reads the monotonic clock at the start of main and
//                    after each step, and writes those times, in nanoseconds,
//                    as one line of text to file descriptor 3 (bench/phases)
//     limit size     prints the bytes of the region it takes, as steps does
//
// Only the messages' lengths and the value's count are read, to know the
// region's size; every other byte is copied and never looked at.

#include <unistd.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "clock.h"
#include "limit.h"
#include "liststream/prim.h"
#include "liststream/read.h"
#include "liststream/region.h"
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
    // main entered, block mapped, list's memory filled, word written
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
    size_t size = liststream::region(count, v->entries.left());
    if (bench::letters_at(count) + b.size() > size)
        return fail("the block does not fit the region");
    liststream::room r;
    if (!r.take(size))
        return fail("no memory");
    if (argc == 2 && std::strcmp(argv[1], "size") == 0) {
        std::printf("%zu\n", r.size());
        return 0;
    }
    bench::fill(r.data(), b, count);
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
