#include "entries.h"

#include <algorithm>
#include <cstring>

namespace liststream {

namespace {

const char* wide = "a number announces more than eight bytes";

// Where entries are being read: the next entry's length at q, the bytes of
// the value up to e, and in the list's region its next head at d and that
// head's offset to write at h.
struct state {
    const unsigned char* q;
    const unsigned char* e;
    unsigned char* letters;
    size_t d;
    uint32_t* h;
};

// Reads one entry in its general form at c and copies its letters to t.
// Kept out of line: the usual entry never comes here.
[[gnu::noinline]] std::expected<size_t, const char*> entry(cursor& c, unsigned char* t)
{
    auto n = get_unsigned(c);
    if (!n)
        return std::unexpected(n.error() == bad::wide ? wide : "the value ends before an entry's length");
    if (*n > c.left())
        return std::unexpected("an entry runs past the end of the value");
    std::memcpy(t, c.p, static_cast<size_t>(*n));
    return static_cast<size_t>(*n);
}

// Reads entries one at a time until the heads reach hend, or q reaches
// until where there is one; gives nullptr, or why it stopped with q at that
// entry.
const char* one_by_one(state& at, const uint32_t* hend, const unsigned char* until)
{
    const unsigned char *q = at.q, *e = at.e;
    // The usual entry is short and starts before this, so that a fixed
    // 32-byte copy of it and its length stays inside the value and is
    // cheaper than a call.
    const unsigned char* usual = e - std::min<size_t>(32, static_cast<size_t>(e - q));
    unsigned char* t = at.letters;
    size_t d = at.d;
    uint32_t* h = at.h;
    const char* why = nullptr;
    for (; h != hend && (!until || q < until); ++h) {
        *h = static_cast<uint32_t>(d);
        size_t len;
        if (q < usual && *q < 32) [[likely]] {
            len = *q;
            std::memcpy(t + d, q, 32);
            q += 1 + len;
        } else {
            cursor c{q, e};
            auto n = entry(c, t + d + 1);
            if (!n) {
                why = n.error();
                break;
            }
            len = *n;
            t[d] = c.p == q + 1 ? *q : 0;
            q = c.p + len;
        }
        d += 1 + len;
    }
    at.q = q, at.d = d, at.h = h;
    return why;
}

// Takes the room for count entries in c, reads them by way of read, and
// hands them to l. The room's size comes from the bytes c holds: each entry
// takes at least one of them, and its head in the region no more bytes than
// its length took in the stream.
template <typename R>
const char* take(cursor& c, uint64_t count, list& l, R read)
{
    size_t left = c.left();
    if (left > UINT32_MAX)
        return "the value holds more than 4 GiB, more than a list can hold";
    size_t most = static_cast<size_t>(std::min<uint64_t>(count, left));
    size_t head = ((most + 1) * sizeof(uint32_t) + 63) / 64 * 64;
    if (!l.mem.take(head + left + 32))
        return "out of memory while building the list";
    auto heads = reinterpret_cast<uint32_t*>(l.mem.data());
    state at{c.p, c.e, l.mem.data() + head, 0, heads};
    const char* why = read(at, heads + most);
    c.p = at.q;
    if (why)
        return why;
    if (most < count)
        return "the value ends before an entry's length";
    *at.h = static_cast<uint32_t>(at.d);
    l.heads = heads;
    l.letters = reinterpret_cast<const char*>(at.letters);
    l.n = most;
    return nullptr;
}

}  // namespace

const char* entries(cursor& c, uint64_t count, list& l)
{
    return take(c, count, l, [](state& at, const uint32_t* hend) { return one_by_one(at, hend, nullptr); });
}

const char* entries_one_by_one(cursor& c, uint64_t count, list& l)
{
    return take(c, count, l, [](state& at, const uint32_t* hend) { return one_by_one(at, hend, nullptr); });
}

}  // namespace liststream
