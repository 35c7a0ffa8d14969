#include "entries.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "bytes.h"
#include "region.h"

namespace liststream {

namespace {

// A block of the value is read in parts, all at once, each by a chain of
// entries of its own that starts at a byte that looks like a length: one
// below 0x20, which no letter of the usual list is.
constexpr size_t chains = 8, part = 1024, block = chains * part;
// A chain looks for its start in the first 64 bytes of its part, checks
// whether to stop only every 4 entries, and each entry takes at most 128
// bytes: what a block may read past its end, and the heads a part may give.
using bytes::look;
constexpr size_t every = 4, most_entry = 128;
constexpr size_t reach = block + every * most_entry + 64, part_heads = part + look + every;
static_assert(reach % 64 == 0);

// The heads that the chains of a block find, before they are known to count:
// in the list's region past its letters, not on the stack, so that a run
// needs no more stack than a few KiB.
constexpr size_t scratch = chains * part_heads * sizeof(uint32_t);

// Where entries are being read: the next entry's length at q, the bytes of
// the value up to e, and in the list's region its next head at d and that
// head's offset to write at h; found is scratch bytes of the region where
// blocks are read, else nullptr.
struct state {
    const unsigned char* q;
    const unsigned char* e;
    unsigned char* letters;
    size_t d;
    uint32_t* h;
    uint32_t (*found)[part_heads];
};

// The chains of a block: chain k reads from i[k], in the region's offsets,
// and writes its heads to h[k]; it is to take the entries that start before
// stop[k], the start of the next chain or the end of the block.
struct chained {
    size_t i[chains], stop[chains], n[chains];
    uint32_t* h[chains];
};

// Runs the chains in step, every entries at a time while all of them have
// entries left before their stops, so that their loads overlap; then each
// alone to its stop. The first run may take up to every - 1 entries past a
// chain's stop; they are dropped, and the chain's i set back to the first.
template <size_t... k>
void run(chained& c, const unsigned char* s, std::index_sequence<k...>)
{
    size_t i[] = {c.i[k]...};
    size_t j = 0;
    while (((i[k] < c.stop[k]) & ...)) {
        for (size_t u = 0; u < every; ++u, ++j)
            ((c.h[k][j] = static_cast<uint32_t>(i[k]), i[k] += 1 + s[i[k]]), ...);
    }
    (([&] {
         size_t m = j;
         while (m && c.h[k][m - 1] >= c.stop[k])
             i[k] = c.h[k][--m];
         for (; i[k] < c.stop[k]; ++m)
             c.h[k][m] = static_cast<uint32_t>(i[k]), i[k] += 1 + s[i[k]];
         c.i[k] = i[k], c.n[k] = m;
     }()),
     ...);
}

// Reads whole blocks while entries are still to come, the value holds one
// more block and no byte of it is 80 or above: the block is copied into the
// region as it stands, and its entries' heads taken by its chains. A chain
// counts only if the one before it landed exactly on its start, which shows
// that to be a length; the next block starts where the last chain that
// counts ended, or at the entry past the count. Gives where one by one
// reading must go on to before blocks are tried again, or nullptr where
// blocks stopped for want of bytes or entries.
[[gnu::noinline]] const unsigned char* blocks(state& at, const uint32_t* hend)
{
    static_assert(chains == 8);
    auto found = at.found;
    // The value's bytes as the region's offsets count them.
    const unsigned char* s = at.q - at.d;
    while (at.found && at.h != hend && static_cast<size_t>(at.e - at.q) >= reach) {
        // Copied as they stand; with no byte of 80 or above, every length read
        // in the block is one whole byte below 128.
        if (!bytes::native::copy_low(at.q, at.letters + at.d, reach))
            return at.q + block;
        chained c;
        c.i[0] = at.d, c.h[0] = found[0];
        for (size_t k = 1; k < chains; ++k) {
            c.i[k] = static_cast<size_t>(bytes::native::first_short(at.q + k * part) - s);
            c.stop[k - 1] = c.i[k];
            c.h[k] = found[k];
        }
        c.stop[chains - 1] = at.d + block;
        run(c, s, std::make_index_sequence<chains>());

        // The heads of the chains that count, as far as the count goes.
        for (size_t k = 0;; ++k) {
            auto n = std::min(c.n[k], static_cast<size_t>(hend - at.h));
            std::memcpy(at.h, found[k], n * sizeof(uint32_t));
            at.h += n;
            if (n < c.n[k]) {
                at.d = found[k][n];
                break;
            }
            if (k + 1 == chains || c.i[k] != c.stop[k]) {
                at.d = c.i[k];
                break;
            }
        }
        at.q = s + at.d;
    }
    return nullptr;
}

// Reads one entry in its general form at c and copies its letters to t.
// Kept out of line: the usual entry never comes here.
[[gnu::noinline]] std::expected<size_t, const char*> entry(cursor& c, unsigned char* t)
{
    auto n = get_unsigned(c);
    if (!n)
        return std::unexpected(n.error() == bad::wide ? too_wide : "the value ends before an entry's length");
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

// Where the parts of the list's region start, for count entries in left
// bytes of value: the heads at 0, then the letters, then the blocks' scratch
// where there is any. Each entry takes at least one byte, and its head in
// the region no more bytes than its length took in the stream, so the bytes
// bound the region, not the count. Counted in 64 bits, so that on a 32-bit
// processor a size past its address space shows rather than wraps.
struct layout {
    uint64_t most, letters, found, end;

    layout(uint64_t count, uint64_t left, bool by_blocks)
    {
        most = std::min(count, left);
        letters = ((most + 1) * sizeof(uint32_t) + 63) / 64 * 64;
        found = letters + (left + 32 + 63) / 64 * 64;
        end = found + (by_blocks && left >= reach ? scratch : 0);
    }
};

// Whether a value of n bytes is more than a list's 32-bit offsets reach.
// Never so where size_t is 32 bits: the parameter keeps that comparison
// from being always false.
constexpr bool too_long(uint64_t n) { return n > UINT32_MAX; }

// Takes the room for count entries in c, reads them by way of read (with
// the blocks' scratch where by_blocks), and hands them to l.
template <typename R>
const char* take(cursor& c, uint64_t count, list& l, bool by_blocks, R read)
{
    size_t left = c.left();
    if (too_long(left))
        return "the value holds more than 4 GiB, more than a list can hold";
    layout w(count, left, by_blocks);
    if (w.end > SIZE_MAX || !l.mem.take(static_cast<size_t>(w.end)))
        return no_room;
    auto heads = reinterpret_cast<uint32_t*>(l.mem.data());
    auto found = w.end > w.found ? reinterpret_cast<uint32_t(*)[part_heads]>(l.mem.data() + static_cast<size_t>(w.found)) : nullptr;
    state at{c.p, c.e, l.mem.data() + static_cast<size_t>(w.letters), 0, heads, found};
    const char* why = read(at, heads + static_cast<size_t>(w.most));
    c.p = at.q;
    if (why)
        return why;
    if (w.most < count)
        return "the value ends before an entry's length";
    *at.h = static_cast<uint32_t>(at.d);
    l.heads = heads;
    l.letters = reinterpret_cast<const char*>(at.letters);
    l.n = static_cast<size_t>(w.most);
    return nullptr;
}

}  // namespace

size_t region(uint64_t count, size_t bytes)
{
    return static_cast<size_t>(std::min<uint64_t>(layout(count, bytes, true).end, SIZE_MAX));
}

const char* entries(cursor& c, uint64_t count, list& l)
{
    return take(c, count, l, true, [](state& at, const uint32_t* hend) -> const char* {
        while (at.h != hend) {
            // One by one past a block that could not be read whole, or to the end.
            const unsigned char* failed = blocks(at, hend);
            if (const char* why = one_by_one(at, hend, failed))
                return why;
        }
        return nullptr;
    });
}

const char* entries_one_by_one(cursor& c, uint64_t count, list& l)
{
    return take(c, count, l, false, [](state& at, const uint32_t* hend) { return one_by_one(at, hend, nullptr); });
}

}  // namespace liststream
