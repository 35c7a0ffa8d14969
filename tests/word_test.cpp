// The command as a process: what it writes, how it ends, and what it ignores.

#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <stdexcept>
#include <unordered_set>

#include "run.h"

namespace {

const std::unordered_set<std::string>& words()
{
    static const auto w = [] {
        std::unordered_set<std::string> s{""};
        std::ifstream in(WORDS);
        for (std::string line; std::getline(in, line);)
            s.insert(line);
        return s;
    }();
    return w;
}

// The executable's file, read as ELF.
struct elf {
    std::string bytes;

    elf()
    {
        std::ifstream in(WORD, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.size() < sizeof(Elf64_Ehdr))
            throw std::runtime_error("not an executable: " WORD);
    }

    const Elf64_Ehdr& head() const { return *reinterpret_cast<const Elf64_Ehdr*>(bytes.data()); }

    std::span<const Elf64_Phdr> segments() const
    {
        return {reinterpret_cast<const Elf64_Phdr*>(bytes.data() + head().e_phoff), head().e_phnum};
    }

    // The bytes of address space that its loaded segments take.
    long mapped() const
    {
        uint64_t end = 0;
        for (auto& ph : segments())
            if (ph.p_type == PT_LOAD)
                end = std::max(end, ph.p_vaddr + ph.p_memsz);
        return static_cast<long>(end);
    }
};

// A normal run: one entry of the list and a line feed, nothing else.
void expect_one_word(const outcome& o)
{
    EXPECT_EQ(o.status, 0) << "signal " << o.signal;
    EXPECT_EQ(o.err, "");
    ASSERT_FALSE(o.out.empty());
    EXPECT_EQ(o.out.back(), '\n');
    std::string w = o.out.substr(0, o.out.size() - 1);
    EXPECT_TRUE(words().count(w)) << "not in the list: " << o.out;
}

// A failed run: status 2, a text, and nothing on standard output.
void expect_failure(const outcome& o, const std::string& said)
{
    EXPECT_EQ(o.status, 2) << "signal " << o.signal;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err.rfind("word: ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find(said), std::string::npos) << o.err;
    EXPECT_EQ(o.err.back(), '\n');
}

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
    // The distinct words that runs draws from n entries give on average,
    // less a margin that chance stays within: all but two for a large list.
    double n = static_cast<double>(words().size()), e = n * (1 - std::pow(1 - 1 / n, runs)), c = runs - e;
    EXPECT_GE(static_cast<double>(seen.size()), e - 2 - 3 * std::sqrt(std::min(e, c)));
}

TEST(Word, EndsBySigpipeOnAClosedPipe)
{
    for (bool ignored : {false, true}) {
        auto o = run(WORD, {.out = how::closed_pipe, .ignore_sigpipe = ignored});
        EXPECT_EQ(o.signal, SIGPIPE) << "parent ignores SIGPIPE: " << ignored << ", status " << o.status;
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

TEST(Word, RunsOutOfMemoryCleanly)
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
}

TEST(Word, IsOneStaticExecutable)
{
    elf e;
    ASSERT_EQ(e.head().e_ident[EI_CLASS], ELFCLASS64);
    EXPECT_EQ(e.head().e_machine, EM_X86_64);
    EXPECT_EQ(e.head().e_type, ET_DYN) << "a static-pie executable is position independent";
    bool dynamic = false;
    for (auto& ph : e.segments()) {
        EXPECT_NE(ph.p_type, static_cast<uint32_t>(PT_INTERP)) << "has a program interpreter";
        if (ph.p_type != PT_DYNAMIC)
            continue;
        dynamic = true;
        auto d = reinterpret_cast<const Elf64_Dyn*>(e.bytes.data() + ph.p_offset);
        for (; d->d_tag != DT_NULL; ++d)
            EXPECT_NE(d->d_tag, DT_NEEDED) << "needs a shared library";
    }
    EXPECT_TRUE(dynamic) << "a static-pie executable relocates itself";
}

}  // namespace
