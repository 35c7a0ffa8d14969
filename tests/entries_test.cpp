// The entries of a value, read a block at a time, against the same bytes
// read one entry after another: for every case the two must give the same
// list, or refuse with the same reason at the same byte.

#include "liststream/entries.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

#include "entries_of.h"
#include "liststream/prim.h"

using namespace liststream;

namespace liststream {

// How GoogleTest prints why entries stopped.
void PrintTo(stopped why, std::ostream* os) { *os << text(why); }

}  // namespace liststream

namespace {

// The texts of a value and the bytes that hold them.
struct texts {
    std::vector<std::string> words;
    std::string bytes;

    void add(const std::string& w)
    {
        words.push_back(w);
        put_text(bytes, w);
    }
};

// n words of 5 to 31 random letters a to z, from a fixed seed.
texts words(size_t n, unsigned seed = 1)
{
    std::mt19937 g(seed);
    texts v;
    for (size_t i = 0; i < n; ++i) {
        std::string w(5 + g() % 27, ' ');
        for (auto& c : w)
            c = static_cast<char>('a' + g() % 26);
        v.add(w);
    }
    return v;
}

struct outcome {
    std::optional<stopped> why;
    size_t at;  // where the cursor stopped, from the value's first byte
    std::vector<std::string> list;
};

outcome read_with(std::optional<stopped> (*how)(cursor&, uint64_t, list&), const std::string& bytes, uint64_t count)
{
    cursor c = over(bytes);
    list l;
    outcome o{how(c, count, l), static_cast<size_t>(c.p - over(bytes).p), {}};
    if (!o.why)
        o.list = entries_of(l);
    return o;
}

// Reads bytes for count entries both ways; they must agree.
outcome both(const std::string& bytes, uint64_t count)
{
    auto fast = read_with(entries, bytes, count), plain = read_with(entries_one_by_one, bytes, count);
    EXPECT_EQ(fast.why, plain.why);
    EXPECT_EQ(fast.at, plain.at);
    EXPECT_EQ(fast.list, plain.list);
    return fast;
}

// The offset of entry i in the value's bytes.
size_t offset(const texts& v, size_t i)
{
    std::string head;
    for (size_t k = 0; k < i; ++k)
        put_text(head, v.words[k]);
    return head.size();
}

TEST(Entries, ReadsListsThatBlocksTakeOrLeave)
{
    std::string high = "caf\xc3\xa9s";
    struct {
        const char* name;
        std::optional<std::string> odd;  // put among the words at several places
    } cases[] = {
        {"only usual words", std::nullopt},
        {"a byte that looks like a length, among the letters", std::string("ab\x05" "cdefgh", 9)},
        {"a byte that looks like a length, at the end of the letters", std::string("abcdef\x03", 7)},
        {"a word of 32 letters", std::string(32, 'q')},
        {"a word of 127 letters", std::string(127, 'r')},
        {"a word of 128 letters, whose length takes two bytes", std::string(128, 's')},
        {"a word of 4000 letters", std::string(4000, 't')},
        {"letters of 80 and above", high},
        {"an empty entry", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = words(5000);
        texts mixed;
        for (size_t i = 0; i < v.words.size(); ++i) {
            mixed.add(v.words[i]);
            if (c.odd && (i % 700 == 350 || i == 1))
                mixed.add(*c.odd);
        }
        auto o = both(mixed.bytes, mixed.words.size());
        ASSERT_EQ(o.why, std::nullopt);
        EXPECT_EQ(o.list, mixed.words);
    }

    // Nothing but empty entries: every byte is a length.
    auto o = both(std::string(30000, '\0'), 30000);
    ASSERT_EQ(o.why, std::nullopt);
    EXPECT_EQ(o.list, std::vector<std::string>(30000));
}

TEST(Entries, ALongFormOfAShortLengthIsTakenAsItStands)
{
    // FF 05 is the length 5 in a longer form than the shortest.
    auto v = words(3000);
    std::string bytes = v.bytes.substr(0, offset(v, 1500)) + "\xff\x05" "aahed" + v.bytes.substr(offset(v, 1500));
    auto o = both(bytes, 3001);
    ASSERT_EQ(o.why, std::nullopt);
    EXPECT_EQ(o.list[1500], "aahed");
    EXPECT_EQ(o.list[1501], v.words[1500]);
}

TEST(Entries, RefuseWhereOneByOneReadingRefuses)
{
    auto v = words(4000);
    size_t mid = offset(v, 2000);
    struct {
        const char* name;
        std::string bytes;
        uint64_t count;
        const char* why;
        size_t at;
    } cases[] = {
        {"fewer entries than the count", v.bytes, 4001, "before an entry's length", v.bytes.size()},
        {"a count far beyond the bytes", v.bytes, uint64_t{1} << 40, "before an entry's length", v.bytes.size()},
        {"more entries than the count: stops after the count", v.bytes, 3000, nullptr, offset(v, 3000)},
        {"the count ends inside a block", v.bytes, 20, nullptr, offset(v, 20)},
        {"a length byte of 80", v.bytes.substr(0, mid) + "\x80" + v.bytes.substr(mid), 4001, "more than eight bytes", mid},
        {"a length byte of F7", v.bytes.substr(0, mid) + "\xf7\x01" + v.bytes.substr(mid), 4001, "more than eight bytes", mid},
        {"an entry cut short at the end", v.bytes + "\x1f" "abc", 4001, "runs past the end", v.bytes.size()},
        {"a long length past the end", v.bytes.substr(0, mid) + "\xfd\x01\x00\x00" + v.bytes.substr(mid), 4001,
         "runs past the end", mid},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = both(c.bytes, c.count);
        if (!c.why) {
            ASSERT_EQ(o.why, std::nullopt);
            EXPECT_EQ(o.list, std::vector<std::string>(v.words.begin(), v.words.begin() + static_cast<long>(c.count)));
        } else {
            ASSERT_NE(o.why, std::nullopt);
            EXPECT_NE(std::string(text(*o.why)).find(c.why), std::string::npos) << text(*o.why);
        }
        EXPECT_EQ(o.at, c.at);
    }
}

TEST(Entries, AgreeOnStreamsCutOrDamagedAnywhere)
{
    // A value of about 12 KB, where blocks can start, then every cut of its
    // last 9 KB and a damaged byte at every 23rd place. Each must read the
    // same both ways, whatever that is.
    auto v = words(1100, 7);
    for (size_t cut = v.bytes.size() - 9000; cut < v.bytes.size(); cut += 17)
        both(v.bytes.substr(0, cut), v.words.size());
    for (size_t k = 0; k < v.bytes.size(); k += 23) {
        std::string damaged = v.bytes;
        damaged[k] = static_cast<char>(damaged[k] ^ 0x41);
        both(damaged, v.words.size());
    }
}

}  // namespace
