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
// A chain starts in the first bytes::window bytes of its part and checks
// for its stop only every entries_per_check entries, and an entry takes at
// most most_entry bytes: what a block may read past its end, and the heads a
// part may give.
constexpr size_t entries_per_check = 4, most_entry = 128;
constexpr size_t block_read = block + entries_per_check * most_entry + 64;
constexpr size_t part_heads = part + bytes::window + entries_per_check;
static_assert(block_read % 64 == 0);

// The heads that the chains of a block find, before they are known to count:
// in the list's region past its offsets, not on the stack, so that a run
// needs no more stack than a few KiB.
constexpr size_t scratch = chains * part_heads * sizeof(uint32_t);

// Where entries are being read: the value's bytes from next to end, base its
// first entry, from which the offsets count; the next entry's offset is to be
// written at heads; chain_heads is the scratch, or nullptr where blocks are
// not read.
struct reading {
    const unsigned char* next;
    const unsigned char* end;
    const unsigned char* base;
    uint32_t* heads;
    uint32_t (*chain_heads)[part_heads];
};

// The chains of a block, in the value's offsets: chain k reads from next[k]
// and writes its heads to heads[k], taken[k] of them; it is to take the
// entries that start before stop[k], the start of the next chain or the end
// of the block.
struct block_chains {
    size_t next[chains], stop[chains], taken[chains];
    uint32_t* heads[chains];
};

// The lines of the next block that the chains ask the cache for at each
// check, from ahead up to ahead_end.
constexpr size_t lines_per_check = 8;

// Runs the chains in step, entries_per_check entries at a time while all of
// them have entries left before their stops, so that their loads overlap;
// then each alone to its stop. The first run may take up to
// entries_per_check - 1 entries past a chain's stop; they are dropped, and
// the chain's next set back to the first. Meanwhile the lines from ahead to
// ahead_end are asked for, so that the check of the next block finds them
// in the cache rather than waiting for each from memory.
void run(block_chains& c, const unsigned char* s, const unsigned char* ahead, const unsigned char* ahead_end)
{
    size_t next[chains];
    for (size_t k = 0; k < chains; ++k)
        next[k] = c.next[k];
    size_t j = 0;
    for (;;) {
        bool all_left = true;
        for (size_t k = 0; k < chains; ++k)
            all_left &= next[k] < c.stop[k];
        if (!all_left)
            break;
        if (ahead < ahead_end) {
            for (size_t u = 0; u < lines_per_check; ++u)
                __builtin_prefetch(ahead + 64 * u);
            ahead += 64 * lines_per_check;
        }
        for (size_t u = 0; u < entries_per_check; ++u, ++j)
            for (size_t k = 0; k < chains; ++k)
                c.heads[k][j] = static_cast<uint32_t>(next[k]), next[k] += 1 + s[next[k]];
    }
    // Unrolled, as g++ unrolls the loops above unasked: rolled, this one took
    // some 70 instructions a block more, 1% of the reader's.
    static_assert(chains == 8);
#pragma GCC unroll 8
    for (size_t k = 0; k < chains; ++k) {
        size_t i = next[k], stop = c.stop[k], m = j;
        uint32_t* heads = c.heads[k];
        while (m && heads[m - 1] >= stop)
            i = heads[--m];
        for (; i < stop; ++m)
            heads[m] = static_cast<uint32_t>(i), i += 1 + s[i];
        c.next[k] = i, c.taken[k] = m;
    }
}

// Reads whole blocks while entries are still to come, the value holds one
// more block and no byte of it is 80 or above: the block's entries' heads
// are taken by its chains. A chain counts only if the one before it landed
// exactly on its start, which shows that to be a length; the next block
// starts where the last chain that counts ended, or at the entry past the
// count. Gives where one by one reading must go on to before blocks are
// tried again, or nullptr where blocks stopped for want of bytes or entries.
[[gnu::noinline]] const unsigned char* blocks(reading& at, const uint32_t* heads_end)
{
    auto chain_heads = at.chain_heads;
    const unsigned char* s = at.base;
    while (at.chain_heads && at.heads != heads_end && static_cast<size_t>(at.end - at.next) >= block_read) {
        // With no byte of 80 or above, every length read in the block is one
        // whole byte below 128.
        if (!bytes::native::ascii(at.next, block_read))
            return at.next + block;
        auto offset = static_cast<size_t>(at.next - s);
        block_chains c;
        c.next[0] = offset, c.heads[0] = chain_heads[0];
        for (size_t k = 1; k < chains; ++k) {
            c.next[k] = static_cast<size_t>(bytes::native::first_below_20(at.next + k * part) - s);
            c.stop[k - 1] = c.next[k];
            c.heads[k] = chain_heads[k];
        }
        c.stop[chains - 1] = offset + block;
        // The next block's bytes as its check will read them, as far as the
        // value goes; the lines asked for at the last check stay inside it.
        size_t left = static_cast<size_t>(at.end - at.next) - 64 * lines_per_check;
        run(c, s, at.next + block, at.next + std::min(left, block + block_read));

        // The heads of the chains that count, as far as the count goes.
        for (size_t k = 0;; ++k) {
            auto n = std::min(c.taken[k], static_cast<size_t>(heads_end - at.heads));
            std::memcpy(at.heads, chain_heads[k], n * sizeof(uint32_t));
            at.heads += n;
            if (n < c.taken[k]) {
                offset = chain_heads[k][n];
                break;
            }
            if (k + 1 == chains || c.next[k] != c.stop[k]) {
                offset = c.next[k];
                break;
            }
        }
        at.next = s + offset;
    }
    return nullptr;
}

// Reads one entry in its general form at c, leaving c past its length;
// gives the length. Kept out of line: the usual entry never comes here.
[[gnu::noinline]] std::expected<size_t, stopped> entry(cursor& c)
{
    auto n = get_unsigned(c);
    if (!n)
        return std::unexpected(n.error() == bad::wide ? stopped::wide_length : stopped::no_length);
    if (*n > c.left())
        return std::unexpected(stopped::past_end);
    return static_cast<size_t>(*n);
}

// Reads entries one at a time until the heads reach heads_end, or next
// reaches until where there is one; gives nothing, or why it stopped with
// next at that entry.
std::optional<stopped> one_by_one(reading& at, const uint32_t* heads_end, const unsigned char* until)
{
    const unsigned char *next = at.next, *end = at.end, *base = at.base;
    uint32_t* heads = at.heads;
    std::optional<stopped> why;
    for (; heads != heads_end && (!until || next < until); ++heads) {
        *heads = static_cast<uint32_t>(next - base);
        // A length of one byte whose letters are inside the value.
        if (next != end && *next < 0x80 && *next < end - next) [[likely]] {
            next += 1 + *next;
        } else {
            cursor c{next, end};
            auto n = entry(c);
            if (!n) {
                why = n.error();
                break;
            }
            next = c.p + *n;
        }
    }
    at.next = next, at.heads = heads;
    return why;
}

// Where the parts of the list's region start, for count entries in left
// bytes of value: the heads at 0, then the chains' heads where blocks are
// read. Each entry takes at least one byte, so the bytes bound the region,
// not the count. Counted in 64 bits, so that on a 32-bit processor a size
// past its address space shows rather than wraps.
struct region_plan {
    uint64_t most, chain_heads, end;

    region_plan(uint64_t count, uint64_t left, bool by_blocks)
    {
        most = std::min(count, left);
        chain_heads = (most * sizeof(uint32_t) + 63) / 64 * 64;
        end = chain_heads + (by_blocks && left >= block_read ? scratch : 0);
    }
};

// Whether a value of n bytes is more than a list's 32-bit offsets reach.
// Never so where size_t is 32 bits: the parameter keeps that comparison
// from being always false.
constexpr bool too_long(uint64_t n) { return n > UINT32_MAX; }

// Takes the room for count entries in c, reads them by way of read (with
// the blocks' scratch where by_blocks), and hands them to l.
template <typename R>
std::optional<stopped> take(cursor& c, uint64_t count, list& l, bool by_blocks, R read)
{
    size_t left = c.left();
    if (too_long(left))
        return stopped::too_long;
    region_plan plan(count, left, by_blocks);
    if (plan.end > SIZE_MAX || !l.mem.take(static_cast<size_t>(plan.end)))
        return stopped::no_room;
    unsigned char* mem = l.mem.data();
    auto heads = reinterpret_cast<uint32_t*>(mem);
    auto chain_heads = plan.end > plan.chain_heads
        ? reinterpret_cast<uint32_t(*)[part_heads]>(mem + static_cast<size_t>(plan.chain_heads))
        : nullptr;
    reading at{c.p, c.e, c.p, heads, chain_heads};
    auto why = read(at, heads + static_cast<size_t>(plan.most));
    c.p = at.next;
    if (why)
        return why;
    if (plan.most < count)
        return stopped::no_length;
    l.heads = heads;
    l.base = at.base;
    l.end = at.end;
    l.n = static_cast<size_t>(plan.most);
    return std::nullopt;
}

}  // namespace

const char* text(stopped why)
{
    switch (why) {
    case stopped::wide_length:
        return too_wide;
    case stopped::no_length:
        return "the value ends before an entry's length";
    case stopped::past_end:
        return "an entry runs past the end of the value";
    case stopped::too_long:
        return "the value holds more than 4 GiB, more than a list can hold";
    case stopped::no_room:
        return "out of memory while building the list";
    }
    std::unreachable();
}

size_t region(uint64_t count, size_t bytes)
{
    return static_cast<size_t>(std::min<uint64_t>(region_plan(count, bytes, true).end, SIZE_MAX));
}

std::optional<stopped> entries(cursor& c, uint64_t count, list& l)
{
    return take(c, count, l, true, [](reading& at, const uint32_t* heads_end) -> std::optional<stopped> {
        while (at.heads != heads_end) {
            // One by one past a block that could not be read whole, or to the end.
            const unsigned char* failed = blocks(at, heads_end);
            if (auto why = one_by_one(at, heads_end, failed))
                return why;
        }
        return std::nullopt;
    });
}

std::optional<stopped> entries_one_by_one(cursor& c, uint64_t count, list& l)
{
    return take(c, count, l, false,
                [](reading& at, const uint32_t* heads_end) { return one_by_one(at, heads_end, nullptr); });
}

}  // namespace liststream
