// A list stream's value message found without the reader: by the messages'
// lengths and type numbers alone, without reading any definition. The
// benchmark's limit takes the value's count from it, and the fuzzer checks
// the reader against it.
#pragma once

#include <cstdint>
#include <optional>

#include "liststream/prim.h"

namespace bench {

// The body of the first message whose type number is above 0, the value
// message the reader must take, from past its type number to its end; none
// where a length or a type number cannot be read before it.
inline std::optional<liststream::cursor> value_body(liststream::cursor c)
{
    while (c.p != c.e) {
        auto len = liststream::get_unsigned(c);
        if (!len || *len > c.left())
            return std::nullopt;
        liststream::cursor body{c.p, c.p + *len};
        c.p = body.e;
        auto t = liststream::get_signed(body);
        if (!t)
            return std::nullopt;
        if (*t > 0)
            return body;
    }
    return std::nullopt;
}

// The value's element count and its entries' bytes, from the first entry to
// the end of the message; none where the value message, its zero marker or
// its count cannot be read.
struct counted {
    uint64_t count;
    liststream::cursor entries;
};

inline std::optional<counted> value_count(liststream::cursor c)
{
    auto body = value_body(c);
    if (!body || body->p == body->e || *body->p++ != 0)
        return std::nullopt;
    auto n = liststream::get_unsigned(*body);
    if (!n)
        return std::nullopt;
    return counted{*n, *body};
}

}  // namespace bench
