// The list's memory: how it falls on pages of every size a kernel may have,
// and what a list holds once moved.

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "liststream/pages.h"
#include "liststream/read.h"
#include "liststream/write.h"

using namespace liststream;

namespace {

constexpr size_t kib = 1024, mib = kib * kib;
constexpr size_t sizes[] = {4 * kib, 16 * kib, 64 * kib};

TEST(Pages, TheSizeIsTheKernels)
{
    EXPECT_EQ(pages::size(), static_cast<size_t>(sysconf(_SC_PAGESIZE)));
}

TEST(Pages, RoomsAreWholePagesAndHugeOnlyWhereThePagesAre4KiB)
{
    for (size_t page : sizes) {
        SCOPED_TRACE(std::to_string(page / kib) + " KiB pages");
        EXPECT_EQ(pages::whole(0, page), page);
        EXPECT_EQ(pages::whole(1, page), page);
        EXPECT_EQ(pages::whole(page, page), page);
        EXPECT_EQ(pages::whole(page + 1, page), 2 * page);
        EXPECT_EQ(pages::whole(5 * mib + 3, page), (5 * mib / page + 1) * page);

        size_t want = page == 4 * kib ? 2 * mib : 0;
        EXPECT_EQ(pages::huge(64 * kib - 1, page), 0u);
        EXPECT_EQ(pages::huge(64 * kib, page), want);
        EXPECT_EQ(pages::huge(5 * mib, page), want);
    }
}

TEST(Pages, TheHugeWindowStartsOnAHugePageAndTrimsWholePages)
{
    // Mappings at page boundaries in all places of a huge page.
    constexpr size_t huge = 2 * mib, page = 4 * kib;
    constexpr uintptr_t base = uintptr_t{0x7f00} * huge;
    for (uintptr_t a : {base, base + page, base + huge / 2, base + huge - page, base + 7 * huge + 3 * page}) {
        SCOPED_TRACE(a - base);
        auto w = pages::trim(a, huge);
        EXPECT_EQ(w.start % huge, 0u);
        EXPECT_EQ(w.start, a + w.head);
        EXPECT_LT(w.head, huge);
        EXPECT_EQ(w.head + w.tail, huge);  // the room is len of the len + huge mapped
        EXPECT_EQ(w.head % page, 0u);
        EXPECT_EQ(w.tail % page, 0u);
    }
    EXPECT_EQ(pages::trim(base + page, huge).start, base + huge);
    EXPECT_EQ(pages::trim(base, huge).tail, huge);
}

TEST(Pages, WarmAsksFromThePageThatHoldsTheFirstByte)
{
    for (size_t page : sizes) {
        SCOPED_TRACE(std::to_string(page / kib) + " KiB pages");
        uintptr_t top = uintptr_t{0x5500} * 64 * kib;
        struct {
            uintptr_t a;
            size_t n;
        } cases[] = {
            {top, 100},
            {top + 1, 100},
            {top + 5000, 3 * mib},  // past one 4 KiB page: not on a boundary of larger ones
            {top + page - 10, 20},  // across a boundary
            {top + 3 * page, 0},
        };
        for (auto c : cases) {
            auto s = pages::holding(c.a, c.n, page);
            EXPECT_EQ(s.start % page, 0u) << c.a - top;
            EXPECT_LE(s.start, c.a);
            EXPECT_GT(s.start + page, c.a);
            EXPECT_EQ(s.start + s.len, c.a + c.n);
        }
    }
}

std::vector<std::string> entries(const list& l)
{
    std::vector<std::string> v;
    for (size_t i = 0; i < l.size(); ++i)
        v.emplace_back(l[i]);
    return v;
}

// A list read from the writer's stream of words.
list of(const std::vector<std::string>& words)
{
    std::vector<std::string_view> v(words.begin(), words.end());
    auto l = read(write(v));
    EXPECT_TRUE(l);
    return l ? std::move(*l) : list{};
}

// A list moved from holds nothing and points nowhere.
void expect_empty(const list& l)
{
    EXPECT_EQ(l.size(), 0u);
    EXPECT_EQ(l.heads, nullptr);
    EXPECT_EQ(l.letters, nullptr);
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
    EXPECT_EQ(entries(b), words);
    EXPECT_EQ(b.mem.data(), mem);
    expect_empty(a);

    list c;
    c = std::move(b);
    EXPECT_EQ(entries(c), words);
    EXPECT_EQ(c.mem.data(), mem);
    expect_empty(b);

    // Into a list that held entries of its own: they are dropped with its room.
    auto d = of({"zwitterionic", "x"});
    d = std::move(c);
    EXPECT_EQ(entries(d), words);
    EXPECT_EQ(d.mem.data(), mem);
    expect_empty(c);

    // A list moved from can be moved into again.
    a = of({"y"});
    EXPECT_EQ(entries(a), std::vector<std::string>{"y"});
}

}  // namespace
