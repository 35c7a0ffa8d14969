// The libFuzzer target for the reader. Beyond "no crash" (AddressSanitizer
// and UndefinedBehaviorSanitizer watch every access of the input, which
// libFuzzer hands over in a heap block of exactly its size), it checks on
// every input that
//   - the reader either refuses, with an offset inside the input, or gives
//     exactly as many entries as the value message announces, each the bytes
//     of the input that the message holds for it, and nothing else left in
//     that message;
//   - the value's entries, read a block at a time as the reader does, give
//     the same list as when read one by one, or the same refusal at the
//     same byte, whatever the rest of the stream;
//   - what it accepts, the writer encodes to a stream that reads back to the
//     same list, and that stream writes again to the same bytes;
//   - the list it builds takes at most 4 bytes of memory for each byte of
//     input, and 64 KiB besides, rounded up to whole huge pages of 2 MiB,
//     which a room of 64 KiB or more takes (libFuzzer's -malloc_limit_mb and
//     -rss_limit_mb watch malloc as a whole);
//   - reading takes at most 50 ms of processor time and 2 us for each byte,
//     the best of five tries where the first is slower (under the sanitizers
//     the reader needs under 0.1 us a byte: 5 ms for the 65,000 empty entries
//     of the largest seed, whose budget is 180 ms, while a reader quadratic in
//     the entries would take seconds; libFuzzer's -timeout stops anything
//     that hangs).
// A broken property prints what broke and aborts, which libFuzzer reports as
// a crash and saves the input.

#include <time.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/value.h"
#include "liststream/entries.h"
#include "liststream/prim.h"
#include "liststream/read.h"
#include "liststream/write.h"
#include "tests/entries_of.h"

using namespace liststream;
using bench::value_body;
using bench::value_count;

namespace {

[[noreturn]] void broken(const char* what, size_t size)
{
    std::fprintf(stderr, "property broken on an input of %zu bytes: %s\n", size, what);
    std::abort();
}

double cpu_seconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view in(reinterpret_cast<const char*>(data), size);
    // A read that takes too long is timed four times more, and only the
    // fastest counts: a slow reader is slow every time, while a virtual
    // machine's processor can be taken away for a moment and charged to the
    // thread all the same (one such moment broke a 5 ms read here once).
    const double budget = 0.050 + 2e-6 * static_cast<double>(size);
    double t0 = cpu_seconds();
    auto l = read(in);
    double fastest = cpu_seconds() - t0;
    for (int again = 0; again < 4 && fastest > budget; ++again) {
        t0 = cpu_seconds();
        auto r = read(in);
        fastest = std::min(fastest, cpu_seconds() - t0);
    }
    if (fastest > budget)
        broken("reading took more time than the input's size allows", size);

    // Whatever the value's bytes, its entries read a block at a time as they
    // read one by one: the same list, or the same refusal at the same byte.
    if (auto v = value_count(over(in))) {
        cursor fast = v->entries, plain = v->entries;
        list lf, lp;
        auto wf = liststream::entries(fast, v->count, lf);
        auto wp = entries_one_by_one(plain, v->count, lp);
        if (wf != wp || fast.p != plain.p)
            broken("entries read a block at a time and one by one differ in how they end", size);
        if (!wf && entries_of<std::string_view>(lf) != entries_of<std::string_view>(lp))
            broken("entries read a block at a time and one by one differ", size);
    }

    if (!l) {
        if (!l.error().what || !*l.error().what)
            broken("a refusal without a reason", size);
        if (l.error().at > size)
            broken("a refusal at an offset past the input", size);
        return 0;
    }

    // The memory the list holds, room to spare included, its offsets inside
    // it, and each offset inside the input, one after another.
    auto m = l->mem.data();
    size_t held = l->mem.size();
    const size_t huge = size_t{2} << 20;
    if (held > (4 * size + 65536 + huge - 1) / huge * huge)
        broken("the list takes far more memory than the input's size", size);
    auto h = l->heads;
    auto in_begin = reinterpret_cast<const unsigned char*>(data);
    if (reinterpret_cast<const unsigned char*>(h) < m || reinterpret_cast<const unsigned char*>(h + l->size()) > m + held)
        broken("the list's offsets do not fit its room", size);
    if (l->base < in_begin || l->end > in_begin + size || l->base > l->end)
        broken("the list refers to bytes outside the input", size);
    for (size_t i = 0; i < l->size(); ++i)
        if ((i == 0 ? h[0] != 0 : h[i] <= h[i - 1]) || h[i] >= static_cast<size_t>(l->end - l->base))
            broken("an entry's offsets run backwards or out of the value", size);

    // The announced count and the entries, straight from the value message.
    auto body = value_body(over(in));
    if (!body)
        broken("accepted a stream without a value message", size);
    cursor c = *body;
    if (c.p == c.e || *c.p != 0)
        broken("accepted a value without its zero marker", size);
    ++c.p;
    auto count = get_unsigned(c);
    if (!count)
        broken("accepted a value without an element count", size);
    if (l->size() != *count)
        broken("the list does not have the announced number of entries", size);
    for (size_t i = 0; i < l->size(); ++i) {
        auto t = get_text(c);
        if (!t)
            broken("accepted an entry that is not within the value message", size);
        if ((*l)[i] != *t)
            broken("an entry differs from the bytes the value message holds for it", size);
    }
    if (c.p != c.e)
        broken("accepted a value message with bytes left after its last entry", size);

    // What the writer makes of it reads back to the same list, and writes again
    // to the same bytes.
    auto e = entries_of<std::string_view>(*l);
    std::string again = write(e);
    auto back = read(again);
    if (!back)
        broken("the writer's stream of an accepted list is refused", size);
    if (entries_of<std::string_view>(*back) != e)
        broken("the writer's stream of an accepted list reads back to another list", size);
    if (write(entries_of<std::string_view>(*back)) != again)
        broken("the writer's stream does not write again to the same bytes", size);
    return 0;
}
