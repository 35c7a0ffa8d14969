// The command as a process: what it writes, how it ends, and what it ignores.

#include <elf.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "liststream/region.h"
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

// A file read as ELF: the executable by default, or an object file.
struct elf {
    std::string path, bytes;

    explicit elf(std::string p = WORD) : path(std::move(p))
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.size() < sizeof(Elf64_Ehdr) || bytes.compare(0, SELFMAG, ELFMAG) != 0)
            throw std::runtime_error("not an ELF file: " + path);
    }

    const Elf64_Ehdr& head() const { return *reinterpret_cast<const Elf64_Ehdr*>(bytes.data()); }

    std::span<const Elf64_Phdr> segments() const
    {
        return {reinterpret_cast<const Elf64_Phdr*>(bytes.data() + head().e_phoff), head().e_phnum};
    }

    std::span<const Elf64_Shdr> sections() const
    {
        return {reinterpret_cast<const Elf64_Shdr*>(bytes.data() + head().e_shoff), head().e_shnum};
    }

    // The segment of the given type, or null.
    const Elf64_Phdr* segment(uint32_t type) const
    {
        for (auto& ph : segments())
            if (ph.p_type == type)
                return &ph;
        return nullptr;
    }

    // The entries of the dynamic segment up to DT_NULL; none without one.
    std::vector<Elf64_Dyn> dynamic() const
    {
        std::vector<Elf64_Dyn> v;
        if (auto ph = segment(PT_DYNAMIC))
            for (auto d = reinterpret_cast<const Elf64_Dyn*>(bytes.data() + ph->p_offset); d->d_tag != DT_NULL; ++d)
                v.push_back(*d);
        return v;
    }

    // The value of a dynamic entry, or 0 where there is none.
    uint64_t dynamic(int64_t tag) const
    {
        for (auto& d : dynamic())
            if (d.d_tag == tag)
                return d.d_un.d_val;
        return 0;
    }

    // The names of the symbols in the symbol table that are undefined here,
    // that is, that this file calls or uses from another.
    std::set<std::string> undefined() const
    {
        std::set<std::string> names;
        for (auto& sh : sections()) {
            if (sh.sh_type != SHT_SYMTAB)
                continue;
            const char* strings = bytes.data() + sections()[sh.sh_link].sh_offset;
            std::span<const Elf64_Sym> syms{reinterpret_cast<const Elf64_Sym*>(bytes.data() + sh.sh_offset),
                                            static_cast<size_t>(sh.sh_size / sizeof(Elf64_Sym))};
            for (auto& sym : syms)
                if (sym.st_shndx == SHN_UNDEF && sym.st_name)
                    names.insert(strings + sym.st_name);
        }
        return names;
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

// The object files in a list of paths joined with ':'.
std::vector<elf> objects(std::string_view list)
{
    std::vector<elf> v;
    while (!list.empty()) {
        size_t c = list.find(':');
        v.emplace_back(std::string(list.substr(0, c)));
        list.remove_prefix(c == list.npos ? list.size() : c + 1);
    }
    return v;
}

// The full path of a program found on PATH, or "" where there is none.
std::string on_path(const std::string& name)
{
    const char* path = std::getenv("PATH");
    for (std::string_view rest = path ? path : ""; !rest.empty();) {
        size_t c = rest.find(':');
        std::string dir(rest.substr(0, c));
        rest.remove_prefix(c == rest.npos ? rest.size() : c + 1);
        std::string p = (dir.empty() ? "." : dir) + "/" + name;
        if (access(p.c_str(), X_OK) == 0)
            return p;
    }
    return "";
}

// The fewest distinct words that independent runs may give: the number
// expected from the list, less a margin that chance stays within but one time
// in millions. From the shipped list that is all but 3 of 200 runs, all but 19
// of 2000 (about 4.8 alike are expected).
double least_distinct(int runs)
{
    double n = static_cast<double>(words().size()), e = n * (1 - std::pow(1 - 1 / n, runs)), alike = runs - e;
    return e - 2 - 6 * std::sqrt(std::min(e, alike));
}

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
    ASSERT_FALSE(o.err.empty());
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

// The bytes of the list's region that reading the built-in list takes.
long region()
{
    size_t bytes = 0;
    for (auto& w : words())
        bytes += 1 + w.size();
    return static_cast<long>(liststream::region(words().size(), bytes));
}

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

    // Room for the image, the list's region and 1 MiB besides is enough,
    // though not for the region aligned to huge pages.
    long enough = e.mapped() + region() + (1 << 20);
    SCOPED_TRACE("a limit of " + std::to_string(enough) + " bytes");
    expect_one_word(run(WORD, {.address_space = enough}));
}

TEST(Word, RunsOnASmallStack)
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

TEST(Word, ReportsAWriteCutShortAndLeavesAtMostAPrefix)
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

TEST(Word, ManyRunsAtOnceChooseIndependently)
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

// The baseline x86-64 processor: no SSE3 or later, no POPCNT, no AVX.
const std::vector<std::string> baseline = {"-cpu", "qemu64,-sse3,-ssse3,-sse4.1,-sse4.2,-popcnt,-avx,-avx2"};

TEST(Word, RunsOnABaselineProcessor)
{
    std::string qemu = on_path("qemu-x86_64");
    if (qemu.empty())
        GTEST_SKIP() << "qemu-x86_64 is not installed (Debian's qemu-user has it)";
    // The same processor refuses an instruction that it lacks, so that a
    // word printed there shows the command did without them.
    auto args = baseline;
    args.push_back(POPCNT_PROBE);
    auto probe = run(qemu, {.args = args});
    EXPECT_EQ(probe.signal, SIGILL) << "POPCNT ran on the baseline processor: status " << probe.status << ", " << probe.out;

    args.back() = WORD;
    for (int i = 0; i < 5; ++i)
        expect_one_word(run(qemu, {.args = args}));

    // And the unit tests, the reader's blocks among them, pass there too.
    args.back() = UNIT;
    auto unit = run(qemu, {.args = args});
    EXPECT_EQ(unit.status, 0) << unit.out << unit.err;
    EXPECT_NE(unit.out.find("[  PASSED  ]"), std::string::npos) << unit.out;
    EXPECT_EQ(unit.out.find("[  FAILED  ]"), std::string::npos) << unit.out;
}

// What memcheck wrote about a run: every error context, as its lines.
std::vector<std::string> memcheck_errors(const std::string& log)
{
    std::vector<std::string> errors;
    std::string current;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        size_t e = line.find("== ");
        std::string text = line.rfind("==", 0) == 0 && e != line.npos ? line.substr(e + 3) : line;
        if (text.empty() || text.starts_with("HEAP SUMMARY") || text.starts_with("ERROR SUMMARY")) {
            if (current.find("   at 0x") != current.npos)
                errors.push_back(current);
            current.clear();
        } else {
            current += text + "\n";
        }
    }
    return errors;
}

TEST(Word, ReadsAndWritesNoMemoryItShouldNotUnderMemcheck)
{
    std::string valgrind = on_path("valgrind");
    if (valgrind.empty())
        GTEST_SKIP() << "valgrind is not installed";

    // The executable that ships. Linked static, its malloc is libc's own,
    // which memcheck cannot follow: it sees accesses outside any mapping,
    // and values used before they are set, but not a read past a heap block.
    // Static glibc's start-up and exit code gives reports of the second kind
    // that are memcheck's mistakes; any report from main down is ours.
    auto o = run(valgrind, {.args = {"--tool=memcheck", WORD}});
    std::string log = o.err;
    ASSERT_NE(log.find("ERROR SUMMARY"), log.npos) << log;
    o.err = "";
    expect_one_word(o);
    auto errors = memcheck_errors(log);
    for (auto& e : errors) {
        EXPECT_EQ(e.find("Invalid "), e.npos) << e;
        EXPECT_EQ(e.find(": main ("), e.npos) << "from the command's own code:\n" << e;
    }
    std::printf("memcheck of %s: %zu reports, each checked to be neither an invalid access nor from main down\n", WORD,
                errors.size());

    // The same command linked dynamically, where memcheck replaces malloc and
    // free and follows every heap block: no error of any kind, and no leak.
    auto d = run(valgrind, {.args = {"--tool=memcheck", "--error-exitcode=99", "--leak-check=full",
                                     "--errors-for-leak-kinds=definite,indirect", WORD_DYNAMIC}});
    EXPECT_EQ(d.status, 0) << d.err;
    EXPECT_NE(d.err.find("ERROR SUMMARY: 0 errors"), d.err.npos) << d.err;
    EXPECT_TRUE(words().count(d.out.substr(0, d.out.size() - 1))) << d.out;
}

TEST(Word, IsOneStaticExecutable)
{
    elf e;
    ASSERT_EQ(e.head().e_ident[EI_CLASS], ELFCLASS64);
    EXPECT_EQ(e.head().e_machine, EM_X86_64);
    EXPECT_EQ(e.head().e_type, ET_DYN) << "a static-pie executable is position independent";
    EXPECT_EQ(e.segment(PT_INTERP), nullptr) << "has a program interpreter";
    EXPECT_NE(e.segment(PT_DYNAMIC), nullptr) << "a static-pie executable relocates itself";
    for (auto& d : e.dynamic())
        EXPECT_NE(d.d_tag, DT_NEEDED) << "needs a shared library";
}

TEST(Word, IsLinkedHardened)
{
    elf e;
    // Full RELRO: every relocation is done at start (BIND_NOW), and then the
    // segment that held them, the GOT included, is made read-only.
    EXPECT_NE(e.segment(PT_GNU_RELRO), nullptr) << "no RELRO segment";
    EXPECT_TRUE((e.dynamic(DT_FLAGS) & DF_BIND_NOW) || (e.dynamic(DT_FLAGS_1) & DF_1_NOW)) << "not bound at start";
    EXPECT_EQ(e.dynamic(DT_TEXTREL), 0u) << "relocates its code";
    // A stack that cannot be executed, and nothing both writable and executable.
    auto stack = e.segment(PT_GNU_STACK);
    ASSERT_NE(stack, nullptr) << "no GNU_STACK segment: the stack would be executable";
    EXPECT_FALSE(stack->p_flags & PF_X) << "executable stack";
    for (auto& ph : e.segments())
        EXPECT_FALSE((ph.p_flags & PF_W) && (ph.p_flags & PF_X)) << "a writable and executable segment";
}

TEST(Word, ItsCodeIsCompiledHardened)
{
    // A static executable holds all of libc's own checked functions, whatever
    // the program calls, so the evidence is read from the objects that the
    // command is linked from. Debian's gcc adds no stack protector of its own
    // accord: a call of the guard shows -fstack-protector-strong was given.
    // main.cpp has local arrays, so it must call the guard.
    std::map<std::string, bool> guarded;
    for (auto& o : objects(WORD_OBJECTS ":" LISTSTREAM_OBJECTS))
        if (o.path.ends_with(".cpp.o"))
            guarded[std::filesystem::path(o.path).filename()] = o.undefined().count("__stack_chk_fail");
    ASSERT_TRUE(guarded.count("main.cpp.o")) << WORD_OBJECTS;
    ASSERT_TRUE(guarded.count("read.cpp.o")) << LISTSTREAM_OBJECTS;
    EXPECT_TRUE(guarded["main.cpp.o"]) << "main.cpp is built without a stack protector";
    EXPECT_TRUE(guarded["read.cpp.o"]) << "the reader is built without a stack protector";

    // _FORTIFY_SOURCE turns a call into its checked __*_chk form only where
    // the size of the destination is known when compiled, and neither the
    // command nor the reader makes such a call: their copies go into memory
    // that room allocates. So a probe built with the same options must show
    // that they turn the checks on with this compiler and C library.
    if (!FORTIFIED)
        GTEST_SKIP() << "a Debug build does not optimize, and so is not fortified";
    auto probe = objects(FORTIFY_PROBE);
    ASSERT_EQ(probe.size(), 1u);
    EXPECT_TRUE(probe[0].undefined().count("__memcpy_chk")) << "_FORTIFY_SOURCE is not in effect";
    EXPECT_TRUE(probe[0].undefined().count("__stack_chk_fail")) << "no stack protector in the probe";
}

}  // namespace
