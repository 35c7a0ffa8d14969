/*
 * Turns a stream of length-prefixed messages into a list of texts, or into a failure that says
 * what was wrong and at which byte. The whole stream is first mapped in, then walked one message
 * at a time. A message with a negative type number is a definition, whose element type is noted in
 * a map; the first with a positive number is the value, which ends the walk. So a definition has
 * to come before the value that uses it, and the first fault found ends the read.
 */
#include "read.h"

#include <sys/mman.h>

#include <map>
#include <new>

#include "entries.h"
#include "pages.h"
#include "prim.h"
#include "types.h"

namespace liststream {

namespace {

// Exclusive limit: a length of 2^33 - 1 passes this check, 2^33 does not.
constexpr uint64_t max_body = uint64_t{1} << 33;

// Field numbers of the definition record and the records inside it.
constexpr int kind_list = 1, kind_last = 6;
constexpr int list_common = 0, list_element = 1, list_last = 1;
constexpr int common_name = 0, common_last = 1;  // field 1 is the type number

// Holds the start of the whole stream, so that a failure inside a nested body still gives its
// offset from the stream's first byte.
struct reader {
    const unsigned char* base;

    std::unexpected<failure> no(const char* what, const unsigned char* p)
    {
        return std::unexpected(failure{what, static_cast<uint64_t>(p - base)});
    }

    // The failure of a primitive at p: cut short (with the text given) or too wide.
    std::unexpected<failure> no(bad b, const char* cut, const unsigned char* p)
    {
        return no(b == bad::wide ? too_wide : cut, p);
    }

    // Reads the delta after field f of a record whose last field is last;
    // gives the next field's number, or -1 where the record closes.
    std::expected<int, failure> field(cursor& c, int f, int last)
    {
        const unsigned char* p = c.p;
        auto d = get_unsigned(c);
        if (!d)
            return no(d.error(), "a record runs past the end of its message", p);
        if (*d == 0)
            return -1;
        // Since f is never above last, the difference cannot go negative, and comparing before the
        // cast keeps a huge delta from being narrowed. With f = -1 and last = 6, delta 2 gives
        // field 1 and delta 8 is refused.
        if (*d > static_cast<uint64_t>(last - f))
            return no("a field delta leads past the last field of its record", p);
        return f + static_cast<int>(*d);
    }

    // Reads the common part of a definition; its name and number are not needed.
    std::expected<void, failure> common(cursor& c)
    {
        // Starting at -1 lets delta 1 name field 0, as delta 0 is taken by the close. Every delta
        // accepted raises f, so no field comes twice and the loop ends.
        for (int f = -1;;) {
            auto n = field(c, f, common_last);
            if (!n)
                return std::unexpected(n.error());
            if ((f = *n) < 0)
                return {};
            const unsigned char* p = c.p;
            const char* cut = "a number or text runs past the end of its message";
            if (f == common_name) {
                if (auto t = get_text(c); !t)
                    return no(t.error(), cut, p);
            } else if (auto t = get_signed(c); !t) {
                return no(t.error(), cut, p);
            }
        }
    }

    // Reads a definition record; gives the element type of the list it defines.
    std::expected<int64_t, failure> definition(cursor& c)
    {
        // The record that write makes is 02 01 02 FF 80 00 01 0C 00 00: 02 picks kind 1, 01 opens
        // the common part, whose 00 closes it, 01 leads on to the element type, 0C reads as 6, and
        // the last two zeros close the list and the record.
        const unsigned char* at = c.p;
        auto k = field(c, -1, kind_last);
        if (!k)
            return std::unexpected(k.error());
        if (*k < 0)
            return no("a definition defines nothing", at);
        if (*k != kind_list)
            return no("a definition is not of a list, the only kind read here", at);
        // Stays 0 where the record leaves the element type out; that is not text_type, so a value
        // of such a type is refused later.
        int64_t element = 0;
        for (int f = -1;;) {
            auto n = field(c, f, list_last);
            if (!n)
                return std::unexpected(n.error());
            if ((f = *n) < 0)
                break;
            if (f == list_common) {
                if (auto r = common(c); !r)
                    return std::unexpected(r.error());
            } else if (f == list_element) {
                const unsigned char* p = c.p;
                auto e = get_signed(c);
                if (!e)
                    return no(e.error(), "a number runs past the end of its message", p);
                element = *e;
            }
        }
        at = c.p;
        // Goes on from the list's own field number, so only the closing 0 is accepted here.
        auto end = field(c, kind_list, kind_last);
        if (!end)
            return std::unexpected(end.error());
        if (*end >= 0)
            return no("a definition defines more than one kind", at);
        return element;
    }

    // Reads the value of a list of texts, from its zero marker on.
    std::expected<list, failure> value(cursor& c)
    {
        if (c.p == c.e)
            return no("the value ends before its zero marker", c.p);
        if (*c.p != 0)
            return no("the value's zero marker is not 00", c.p);
        ++c.p;
        const unsigned char* p = c.p;
        auto count = get_unsigned(c);
        if (!count)
            return no(count.error(), "the value ends inside its element count", p);

        list l;
        // Running out of memory is no fault of a byte, so it alone is reported without an offset.
        if (auto why = entries(c, *count, l)) {
            if (*why == stopped::no_room)
                return std::unexpected(failure{text(*why), failure::nowhere});
            return no(text(*why), c.p);
        }
        if (c.p != c.e)
            return no("bytes are left in the value message after its last entry", c.p);
        return l;
    }

    std::expected<list, failure> stream(cursor c)
    {
        if (c.p == c.e)
            return no("the stream is empty", c.p);
        std::map<uint64_t, int64_t> types;  // defined type number -> element type
        for (;;) {
            if (c.p == c.e)
                return no("the stream ends after its definitions, with no value", c.p);
            const unsigned char* m = c.p;
            auto len = get_unsigned(c);
            if (!len)
                return no(len.error(), "the stream ends inside a message's length", m);
            if (*len >= max_body)
                return no("a message's body length is 2^33 bytes or more", m);
            // Checked before the end pointer is formed, which must not pass the end of the stream.
            if (*len > c.left())
                return no("the stream ends before the last byte of a message's body", c.e);
            cursor body{c.p, c.p + *len};
            // The outer cursor steps over the body at once, so the next message starts where the
            // length says, however much of the body gets read.
            c.p = body.e;

            const unsigned char* at = body.p;
            auto t = get_signed(body);
            if (!t)
                return no(t.error(), "a message's body ends inside its type number", at);
            if (*t == 0)
                return no("a message has type number 0", at);
            if (*t > 0) {
                auto d = types.find(static_cast<uint64_t>(*t));
                if (d == types.end())
                    return no("the value's type has no definition", m);
                if (d->second != text_type)
                    return no("the value's type is not a list of texts", m);
                return value(body);
            }
            // Negated as unsigned because the lowest int64_t has no positive counterpart; -64
            // gives 64.
            uint64_t defined = 0 - static_cast<uint64_t>(*t);
            auto e = definition(body);
            if (!e)
                return std::unexpected(e.error());
            if (body.p != body.e)
                return no("bytes are left in a definition message after its record", body.p);
            // emplace leaves an existing entry alone and reports false, which is how a duplicate
            // shows.
            if (!types.emplace(defined, *e).second)
                return no("a type is defined twice", m);
        }
    }
};

}  // namespace

void warm(std::string_view bytes)
{
    // madvise needs a start on a page boundary, which a string's address need not be. Its result
    // is ignored: where the kernel refuses, pages are faulted in as they are read.
    auto s = pages::holding(reinterpret_cast<uintptr_t>(bytes.data()), bytes.size(), pages::size());
    madvise(reinterpret_cast<void*>(s.start), s.len, MADV_POPULATE_READ);
}

std::expected<list, failure> read(std::string_view s)
{
    warm(s);
    cursor c = over(s);
    reader r{c.p};
    // The map of types allocates a node for each definition and throws when it cannot; the catch
    // turns that into an ordinary failure.
    try {
        return r.stream(c);
    } catch (const std::bad_alloc&) {
        return std::unexpected(failure{"out of memory while reading the definitions", failure::nowhere});
    }
}

}  // namespace liststream
