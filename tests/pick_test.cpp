// The reduction of a draw to an index, checked for fairness in-process: many
// draws of a seeded generator go through the command's own keep63 and pick,
// and a chi-square over where they land must stay under a fixed threshold.
// Seed and counts are fixed, so the outcome is the same on every run.

#include "pick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// Critical values of the chi-square distribution at 1 - 10^-6 for the
// degrees of freedom used here: a fair reduction exceeds one of them with
// some other seed only about once in a million.
double threshold(size_t df)
{
    switch (df) {
    case 6: return 38.26;
    case 15: return 56.49;
    case 63: return 131.37;
    case 999: return 1226.05;
    }
    throw std::invalid_argument("no threshold for these degrees of freedom");
}

// Draws `draws` indices among n and counts them in k buckets of as nearly
// equal width as integers allow; gives the chi-square of the counts against
// each bucket's share of the n indices.
double chi_square(uint64_t n, size_t k, size_t draws, uint64_t (*reduce)(uint64_t, uint64_t) = word::pick)
{
    // Bucket b holds the indices from ceil(b n / k) up to ceil((b + 1) n / k),
    // reckoned as b (n / k) + ceil(b (n % k) / k) so as to stay within 64 bits.
    std::vector<uint64_t> first(k + 1);
    for (size_t b = 0; b <= k; ++b) {
        uint64_t c = b;
        first[b] = c * (n / k) + (c * (n % k) + k - 1) / k;
    }
    std::mt19937_64 gen(20240611);
    std::vector<uint64_t> count(k);
    for (size_t d = 0; d < draws; ++d) {
        uint64_t i = reduce(word::keep63(gen()), n);
        EXPECT_LT(i, n);
        ++count[static_cast<size_t>(std::upper_bound(first.begin(), first.end(), i) - first.begin() - 1)];
    }
    double chi = 0;
    for (size_t b = 0; b < k; ++b) {
        double want = static_cast<double>(draws) * static_cast<double>(first[b + 1] - first[b]) / static_cast<double>(n);
        double off = static_cast<double>(count[b]) - want;
        chi += off * off / want;
    }
    return chi;
}

TEST(Pick, KeepsTheLow63BitsAndStaysBelowN)
{
    EXPECT_EQ(word::keep63(UINT64_MAX), UINT64_MAX >> 1);
    EXPECT_EQ(word::keep63(uint64_t{1} << 63), 0u);
    EXPECT_EQ(word::keep63(12345), 12345u);
    for (uint64_t n : {uint64_t{1}, uint64_t{7}, uint64_t{360337}, UINT64_MAX >> 1})
        for (uint64_t r : {uint64_t{0}, uint64_t{1}, n - 1, n, UINT64_MAX >> 1})
            EXPECT_LT(word::pick(r, n), n) << r << " among " << n;
    EXPECT_EQ(word::pick(0, 1), 0u);
}

TEST(Pick, SplitsAllDrawsAmongTheShippedEntries)
{
    // Of the 2^63 draws, the first 306,766 indexes get 25,596,516,696,467
    // each and the others one fewer: q full rounds over all n, then the
    // remainder, so r = q * n - 1 closes the last full round and the highest
    // draw lands on the last index that gets one more.
    const uint64_t n = 360'337, q = 25'596'516'696'466, more = 306'766;
    ASSERT_EQ(more * (q + 1) + (n - more) * q, uint64_t{1} << 63);
    EXPECT_EQ(word::pick(0, n), 0u);
    EXPECT_EQ(word::pick(q * n - 1, n), n - 1);
    EXPECT_EQ(word::pick(q * n, n), 0u);
    EXPECT_EQ(word::pick(UINT64_MAX >> 1, n), more - 1);
}

TEST(Pick, SpreadsDrawsEvenly)
{
    struct {
        uint64_t n;
        size_t buckets, draws;
    } cases[] = {
        {7, 7, 700'000},
        {1000, 1000, 1'000'000},
        {360'337, 64, 1'000'000},  // the shipped list
        // A list's value holds at most 4 GiB and every entry takes a byte of it.
        {uint64_t{1} << 32, 16, 1'000'000},
    };
    for (auto [n, buckets, draws] : cases)
        EXPECT_LT(chi_square(n, buckets, draws), threshold(buckets - 1)) << n << " entries in " << buckets << " buckets";
}

TEST(Pick, TheTestSeesABiasWhereThereIsOne)
{
    // With n = 3 * 2^61, r % n sends twice as many draws to the indices below
    // 2^61 as to the others: the same statistic must see that at once, or it
    // could not see anything.
    double chi = chi_square(uint64_t{3} << 61, 16, 100'000);
    EXPECT_GT(chi, 100 * threshold(15));
    // And so it sees a reduction that keeps only the low 10 bits.
    auto low10 = [](uint64_t r, uint64_t n) { return (r & 1023) % n; };
    EXPECT_GT(chi_square(1000, 1000, 1'000'000, low10), threshold(999));
}

}  // namespace
