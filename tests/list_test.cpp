// What a list holds once moved.

#include "liststream/list.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "entries_of.h"
#include "liststream/read.h"
#include "liststream/write.h"

using namespace liststream;

namespace {

// The streams that the lists below were read from, and refer to: kept to
// the end of the tests.
std::deque<std::string> streams;

// A list read from the writer's stream of words.
list of(const std::vector<std::string>& words)
{
    std::vector<std::string_view> v(words.begin(), words.end());
    auto l = read(streams.emplace_back(write(v)));
    EXPECT_TRUE(l);
    return l ? std::move(*l) : list{};
}

// A list moved from holds nothing and points nowhere.
void expect_empty(const list& l)
{
    EXPECT_EQ(l.size(), 0u);
    EXPECT_EQ(l.heads, nullptr);
    EXPECT_EQ(l.base, nullptr);
    EXPECT_EQ(l.end, nullptr);
    EXPECT_EQ(l.mem.data(), nullptr);
    EXPECT_EQ(l.mem.size(), 0u);
}

TEST(List, AMoveTakesTheEntriesAndLeavesNothingBehind)
{
    std::vector<std::string> words = {"aahed", "quibble", ""};
    auto a = of(words);
    const unsigned char* mem = a.mem.data();
    ASSERT_NE(mem, nullptr);

    list b(std::move(a));
    EXPECT_EQ(entries_of(b), words);
    EXPECT_EQ(b.mem.data(), mem);
    expect_empty(a);

    list c;
    c = std::move(b);
    EXPECT_EQ(entries_of(c), words);
    EXPECT_EQ(c.mem.data(), mem);
    expect_empty(b);

    // Into a list that held entries of its own: they are dropped with its room.
    auto d = of({"zwitterionic", "x"});
    d = std::move(c);
    EXPECT_EQ(entries_of(d), words);
    EXPECT_EQ(d.mem.data(), mem);
    expect_empty(c);

    // A list moved from can be moved into again.
    a = of({"y"});
    EXPECT_EQ(entries_of(a), std::vector<std::string>{"y"});
}

}  // namespace
