// The byte steps of the block reader of entries (liststream/bytes.h).

#include "liststream/bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace liststream;

namespace {

// Each processor's form of the block reader's byte steps against a plain
// loop over the same bytes: the portable one on every processor, and where
// it builds the native one too, so that a fault in either shows here.
struct form {
    const char* name;
    bool (*ascii)(const unsigned char*, size_t);
    const unsigned char* (*first_below_20)(const unsigned char*);
};
const form forms[] = {
    {"portable", bytes::portable::ascii, bytes::portable::first_below_20},
#ifdef __SSE2__
    {"sse2", bytes::sse2::ascii, bytes::sse2::first_below_20},
#endif
};

TEST(Bytes, FirstBelow20FindsTheFirstByteBelow20)
{
    using bytes::window;
    // 64 bytes of fill with the given bytes put at the given places.
    struct {
        const char* name;
        unsigned char fill;
        std::vector<std::pair<size_t, unsigned char>> put;
    } cases[] = {
        {"none", 'a', {}},
        {"none, every byte 20", 0x20, {}},
        {"none, every byte 80 or above", 0xc3, {{5, 0x80}, {40, 0xff}, {63, 0xa0}}},
        {"00 first", 'a', {{0, 0x00}}},
        {"00 last", 'a', {{63, 0x00}}},
        {"1F in the first word", 'a', {{5, 0x1f}}},
        {"at the ends of words and vectors", 'a', {{7, 0x04}}},
        {"at the ends of words and vectors", 'a', {{8, 0x04}}},
        {"at the ends of words and vectors", 'a', {{15, 0x04}}},
        {"at the ends of words and vectors", 'a', {{16, 0x04}}},
        {"at the ends of words and vectors", 'a', {{31, 0x04}}},
        {"the first of two", 'a', {{20, 0x10}, {10, 0x00}}},
        {"the first of two in one word", 'a', {{42, 0x01}, {41, 0x1e}}},
        {"after bytes 80 or above", 0xe0, {{33, 0x00}}},
        {"after 20 to 3F", 0x20, {{50, 0x1f}, {49, 0x3f}}},
    };
    std::mt19937 g(3);
    std::vector<std::vector<unsigned char>> inputs;
    for (auto& c : cases) {
        std::vector<unsigned char> b(window, c.fill);
        for (auto [at, v] : c.put)
            b[at] = v;
        inputs.push_back(b);
    }
    // Random bytes, with bytes below 20 from none to most of them.
    for (int i = 0; i < 3000; ++i) {
        std::vector<unsigned char> b(window);
        unsigned cut = g() % 256;
        for (auto& v : b) {
            v = static_cast<unsigned char>(g());
            if (v < 0x20 && g() % 256 >= cut)
                v = static_cast<unsigned char>(v | 0x20);
        }
        inputs.push_back(b);
    }
    for (auto& f : forms)
        for (size_t i = 0; i < inputs.size(); ++i) {
            const unsigned char* s = inputs[i].data();
            auto plain = std::find_if(s, s + window, [](unsigned char v) { return v < 0x20; });
            EXPECT_EQ(f.first_below_20(s) - s, plain == s + window ? 0 : plain - s)
                << f.name << ", " << (i < std::size(cases) ? cases[i].name : "random bytes");
        }
}

TEST(Bytes, AsciiTellsOfBytes80AndAbove)
{
    std::mt19937 g(5);
    struct {
        const char* name;
        size_t n;
        int high;  // where a byte of 80 or above goes, or -1
        unsigned char v;
    } cases[] = {
        {"none", 64, -1, 0}, {"none, a longer stretch", 8832, -1, 0},
        {"80 first", 64, 0, 0x80}, {"FF last", 64, 63, 0xff},
        {"80 in the last word of a long stretch", 8832, 8830, 0x80},
        {"C3 in the middle", 8832, 4100, 0xc3},
        {"80 just past the n bytes, not looked at", 64, 64, 0x80},
    };
    for (auto& f : forms)
        for (auto& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ", " + c.name);
            std::vector<unsigned char> s(c.n + 64);
            for (auto& v : s)
                v = static_cast<unsigned char>(g() % 0x80);
            if (c.high >= 0)
                s[static_cast<size_t>(c.high)] = c.v;
            EXPECT_EQ(f.ascii(s.data(), c.n), c.high < 0 || static_cast<size_t>(c.high) >= c.n);
        }
}

}  // namespace
