// The list's memory: how it falls on pages of every size a kernel may have.

#include "liststream/pages.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
