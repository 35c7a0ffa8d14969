// The command as a process at the edges of what it is given: memory, stack,
// room to write, and many runs at once. Natively only: under an emulator the
// limits would bind the emulator too.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "command.h"
#include "liststream/region.h"
#include "run.h"

namespace {

// The bytes of the list's region that reading the built-in list takes.
long region()
{
    size_t bytes = 0;
    for (auto& w : words())
        bytes += 1 + w.size();
    return static_cast<long>(liststream::region(words().size(), bytes));
}

TEST(Limits, RunsOutOfMemoryCleanly)
{
    // From just room for the image and its stack, where the list cannot be
    // built, up to room enough: every run ends in a word or in status 2 and
    // a text, never in a signal. (Less room than that fails exec itself.)
    elf e;
    bool failed = false, done = false;
    for (long room = e.mapped() + (512 << 10); room <= e.mapped() + (32 << 20) && !done; room += 256 << 10) {
        auto o = run(WORD, {.address_space = room});
        ASSERT_EQ(o.signal, 0) << room << " bytes";
        if (o.status == 2) {
            failed = true;
            expect_failure(o, "out of memory");
        } else {
            expect_one_word(o);
            done = true;
        }
    }
    if (words().size() > 10000) {  // a small list fits wherever exec does
        EXPECT_TRUE(failed) << "no limit made the list too big to build";
    }
    EXPECT_TRUE(done) << "no limit was enough to build the list";

    // Room for the image, the list's region and 1 MiB besides is enough,
    // though not for the region aligned to huge pages.
    long enough = e.mapped() + region() + (1 << 20);
    SCOPED_TRACE("a limit of " + std::to_string(enough) + " bytes");
    expect_one_word(run(WORD, {.address_space = enough}));
}

TEST(Limits, RunsOnASmallStack)
{
    // 16 KiB, and the kernel places the stack's top at random in its first
    // pages: a few runs, so that the tighter placements come up.
    for (int i = 0; i < 20; ++i)
        expect_one_word(run(WORD, {.stack = 16 << 10}));
}

// Whether s is the first part of an entry of the list and its line feed.
bool starts_an_entry(const std::string& s)
{
    for (auto& w : words())
        if ((w + "\n").starts_with(s))
            return true;
    return false;
}

TEST(Limits, ReportsAWriteCutShortAndLeavesAtMostAPrefix)
{
    // A file that may grow to limit bytes, fewer than any word and its line
    // feed take: the write stops there, or fails at once, and the run says
    // so; what it wrote cannot be taken back. Only the empty entry, one time
    // in the list's size, fits.
    for (long limit : {0, 1, 3}) {
        for (int i = 0; i < 3; ++i) {
            auto o = run(WORD, {.file_size = limit});
            SCOPED_TRACE("a file of at most " + std::to_string(limit) + " bytes");
            if (o.status == 0 && o.out == "\n")
                continue;
            EXPECT_EQ(o.status, 2) << "signal " << o.signal;
            EXPECT_NE(o.err.find("word: cannot write the word: File too large"), std::string::npos) << o.err;
            EXPECT_LE(o.out.size(), static_cast<size_t>(limit));
            EXPECT_TRUE(starts_an_entry(o.out)) << "not the first part of an entry: " << o.out;
        }
    }
    // Unless SIGXFSZ is ignored, going past the limit ends the run by it.
    auto o = run(WORD, {.file_size = 3, .sigxfsz = true});
    if (o.out != "\n") {
        EXPECT_EQ(o.signal, SIGXFSZ) << "status " << o.status << ": " << o.err;
    }
}

TEST(Limits, ManyRunsAtOnceChooseIndependently)
{
    // Two runs at a time, each from its own thread, until there are `runs`.
    const int runs = 2000;
    std::vector<outcome> done(runs);
    auto share = [&](int from) {
        for (int i = from; i < runs; i += 2)
            done[static_cast<size_t>(i)] = run(WORD);
    };
    std::thread other(share, 1);
    share(0);
    other.join();

    std::set<std::string> seen;
    for (auto& o : done) {
        expect_one_word(o);
        ASSERT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 1) << o.out;
        seen.insert(o.out);
    }
    // Runs that shared their random bits would give hundreds alike.
    EXPECT_GE(static_cast<double>(seen.size()), least_distinct(runs)) << "too many runs chose alike";
}

}  // namespace
