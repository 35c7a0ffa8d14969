// The primitive encodings of a list stream: unsigned numbers, signed numbers
// and texts. Each reader stands beside its writer; a reader that refuses
// leaves the cursor where it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace liststream {

// The bytes not yet read: from p up to e.
struct cursor {
    const unsigned char* p;
    const unsigned char* e;

    size_t left() const { return static_cast<size_t>(e - p); }
};

inline cursor over(std::string_view s)
{
    auto p = reinterpret_cast<const unsigned char*>(s.data());
    return {p, p + s.size()};
}

// Why a primitive was refused.
enum class bad : uint8_t {
    end,   // the bytes ran out inside it
    wide,  // a count byte 80 to F7: more than eight value bytes
};

// What a refusal says of a number that is too wide.
inline constexpr const char* too_wide = "a number announces more than eight bytes";

// Reads 00-7F as itself, or a count byte FF..F8 and 1 to 8 big-endian value
// bytes (longer forms than the shortest are taken). Refuses 80-F7 and a cut.
inline std::expected<uint64_t, bad> get_unsigned(cursor& c)
{
    if (c.p == c.e)
        return std::unexpected(bad::end);
    unsigned first = *c.p;
    if (first < 0x80) {
        ++c.p;
        return first;
    }
    if (first < 0xf8)
        return std::unexpected(bad::wide);
    size_t k = 0x100 - first;
    if (c.left() < 1 + k)
        return std::unexpected(bad::end);
    uint64_t v = 0;
    for (size_t i = 1; i <= k; ++i)
        v = v << 8 | c.p[i];
    c.p += 1 + k;
    return v;
}

// Appends v in its shortest form.
inline void put_unsigned(std::string& out, uint64_t v)
{
    if (v < 0x80) {
        out += static_cast<char>(v);
        return;
    }
    int k = 0;
    for (uint64_t w = v; w; w >>= 8)
        ++k;
    out += static_cast<char>(0x100 - k);
    for (int i = k - 1; i >= 0; --i)
        out += static_cast<char>(v >> (8 * i));
}

// Reads an unsigned number u and unfolds the sign from bit 0.
inline std::expected<int64_t, bad> get_signed(cursor& c)
{
    auto u = get_unsigned(c);
    if (!u)
        return std::unexpected(u.error());
    uint64_t h = *u >> 1;
    return static_cast<int64_t>(*u & 1 ? ~h : h);
}

// Appends v folded into an unsigned number: 2v, or 2(-v)-1 when negative.
inline void put_signed(std::string& out, int64_t v)
{
    uint64_t u = static_cast<uint64_t>(v) << 1;
    put_unsigned(out, v < 0 ? ~u : u);
}

// Reads a length and that many bytes; the text points into the cursor's bytes.
inline std::expected<std::string_view, bad> get_text(cursor& c)
{
    cursor t = c;
    auto n = get_unsigned(t);
    if (!n)
        return std::unexpected(n.error());
    if (*n > t.left())
        return std::unexpected(bad::end);
    std::string_view s(reinterpret_cast<const char*>(t.p), static_cast<size_t>(*n));
    c.p = t.p + s.size();
    return s;
}

// Appends the length of s and its bytes.
inline void put_text(std::string& out, std::string_view s)
{
    put_unsigned(out, s.size());
    out += s;
}

}  // namespace liststream
