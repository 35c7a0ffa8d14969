/*
 * Checks the byte form of numbers and texts in both directions: what the put functions append must
 * equal the expected bytes, and the get functions must bring the value back from a cursor laid
 * over them. The bytes left on the cursor tell whether a reader took exactly its own input or,
 * after a refusal, nothing. The tables give bytes as hex and quoted letters, which x turns into a
 * string.
 */
#include "liststream/prim.h"

#include <gtest/gtest.h>

#include "hex.h"

using namespace liststream;

namespace {

struct unsigned_case {
    uint64_t v;
    const char* bytes;
};

// A value below 128 is its own byte. A larger one is a count byte, 256 less the number of bytes,
// then the value's bytes with the highest first: 360337 is 0x057F91, three bytes, so FD 05 7F 91.
const unsigned_case unsigned_cases[] = {
    {0, "00"},
    {5, "05"},
    {127, "7F"},
    {128, "FF 80"},
    {255, "FF FF"},
    {256, "FE 01 00"},
    {65535, "FE FF FF"},
    {65536, "FD 01 00 00"},
    {360337, "FD 05 7F 91"},
    {3819037, "FD 3A 46 1D"},
    {uint64_t{1} << 32, "FB 01 00 00 00 00"},
    {uint64_t{1} << 56, "F8 01 00 00 00 00 00 00 00"},
    {UINT64_MAX, "F8 FF FF FF FF FF FF FF FF"},
};

TEST(Prim, UnsignedWritesShortestFormAndReadsItBack)
{
    for (auto [v, bytes] : unsigned_cases) {
        std::string out;
        put_unsigned(out, v);
        EXPECT_EQ(out, x(bytes)) << v;
        auto c = over(out);
        EXPECT_EQ(get_unsigned(c), v) << bytes;
        EXPECT_EQ(c.left(), 0u) << bytes;
    }
}

TEST(Prim, UnsignedReadsLongerFormsThanTheShortest)
{
    for (auto bytes : {"FF 05", "FE 00 05", "F8 00 00 00 00 00 00 00 05"}) {
        std::string s = x(bytes);
        auto c = over(s);
        EXPECT_EQ(get_unsigned(c), 5u) << bytes;
        EXPECT_EQ(c.left(), 0u) << bytes;
    }
}

TEST(Prim, UnsignedRefusesWithoutMoving)
{
    // A count byte from 80 to F7 asks for more than eight bytes and is wide whatever follows, so a
    // lone 80 is not taken for a cut.
    struct {
        const char* bytes;
        bad why;
    } cases[] = {
        {"", bad::end},
        {"FF", bad::end},
        {"FE 01", bad::end},
        {"F8 FF FF FF FF FF FF FF", bad::end},
        {"80", bad::wide},
        {"9A 00 00", bad::wide},
        {"F7 00 00 00 00 00 00 00 00 00", bad::wide},
    };
    for (auto [bytes, why] : cases) {
        std::string s = x(bytes);
        auto c = over(s);
        auto v = get_unsigned(c);
        ASSERT_FALSE(v) << bytes;
        EXPECT_EQ(v.error(), why) << bytes;
        EXPECT_EQ(c.left(), s.size()) << bytes;
    }
}

TEST(Prim, SignedFoldsTheSignIntoBitZero)
{
    // From zero up the value is doubled; a negative one becomes twice its complement plus one, so
    // -65 gives 2 * 64 + 1 = 129, FF 81, and INT64_MIN still fits in 64 bits.
    struct {
        int64_t v;
        const char* bytes;
    } cases[] = {
        {0, "00"},
        {1, "02"},
        {-1, "01"},
        {6, "0C"},
        {63, "7E"},
        {-64, "7F"},
        {64, "FF 80"},
        {-65, "FF 81"},
        {INT64_MAX, "F8 FF FF FF FF FF FF FF FE"},
        {INT64_MIN, "F8 FF FF FF FF FF FF FF FF"},
    };
    for (auto [v, bytes] : cases) {
        std::string out;
        put_signed(out, v);
        EXPECT_EQ(out, x(bytes)) << v;
        auto c = over(out);
        EXPECT_EQ(get_signed(c), v) << bytes;
    }
}

TEST(Prim, TextIsItsLengthThenItsBytes)
{
    std::string long_text(200, 'q');
    struct {
        std::string text, bytes;
    } cases[] = {
        {"", x("00")},
        {"aahed", x("05 'aahed'")},
        {long_text, x("FF C8") + long_text},
    };
    for (auto& [text, bytes] : cases) {
        std::string out;
        put_text(out, text);
        EXPECT_EQ(out, bytes);
        auto c = over(out);
        EXPECT_EQ(get_text(c), text);
        EXPECT_EQ(c.left(), 0u);
    }
}

TEST(Prim, TextRefusesACutWithoutMoving)
{
    // Even where the length itself reads well, as the 5 before four letters, the cursor must be
    // back in front of it after the refusal.
    for (auto bytes : {"05 'aahe'", "FF C8 'qq'", "FF", "80 'a'"}) {
        std::string s = x(bytes);
        auto c = over(s);
        EXPECT_FALSE(get_text(c)) << bytes;
        EXPECT_EQ(c.left(), s.size()) << bytes;
    }
}

}  // namespace
