// The command as a process: what it writes, how it ends, and what it ignores,
// on every processor (under qemu-user on the others).

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>

#include "command.h"
#include "run.h"

namespace {

TEST(Word, PrintsOneWordOfTheList) { expect_one_word(run(WORD)); }

TEST(Word, IgnoresArgumentsAndStandardInput)
{
    how cases[] = {
        {.args = {"-h"}},
        {.args = {"--help", "--version", "-n", "5"}},
        {.args = {"", "x y", "\xff"}},
        {.in = how::closed},
        {.in = how::none},
        {.in = how::endless},
    };
    for (auto& h : cases)
        expect_one_word(run(WORD, h));
}

TEST(Word, RunsChooseIndependently)
{
    std::set<std::string> seen;
    const int runs = 200;
    for (int i = 0; i < runs; ++i) {
        auto o = run(WORD);
        ASSERT_EQ(o.status, 0);
        seen.insert(o.out);
    }
    EXPECT_GE(static_cast<double>(seen.size()), least_distinct(runs));
}

TEST(Word, EndsBySigpipeOnAClosedPipe)
{
    // Also when the parent ignored or blocked the signal, which exec passes on.
    for (auto sigpipe : {how::left, how::ignored, how::blocked}) {
        auto o = run(WORD, {.out = how::closed_pipe, .sigpipe = sigpipe});
        EXPECT_EQ(o.signal, SIGPIPE) << "SIGPIPE case " << sigpipe << ", status " << o.status << ": " << o.err;
        EXPECT_EQ(o.err, "");
    }
}

TEST(Word, ReportsAFailedWrite)
{
    expect_failure(run(WORD, {.out = how::full}), "No space left on device");
    expect_failure(run(WORD, {.out = how::shut}), "Bad file descriptor");
}

TEST(Word, ReportsADamagedBlock) { expect_failure(run(WORD_DAMAGED), "zero marker"); }

TEST(Word, ReportsAnEmptyList) { expect_failure(run(WORD_EMPTY), "empty"); }

}  // namespace
