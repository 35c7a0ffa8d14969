// The command's executable as a file: its form, how it is linked and
// compiled, and what tools that look into it see. Natively only.

#include <elf.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "command.h"
#include "run.h"

namespace {

// The functions of an executable, by the names that objdump gives them,
// demangled, and those of them that call the stack guard's failure
// (__stack_chk_fail, or __stack_chk_fail_local where the C library has it so).
struct guards {
    std::set<std::string> all, guarded;
};

guards stack_guards(const std::string& objdump, const std::string& exe)
{
    auto o = run(objdump, {.args = {"-d", "-C", "--no-show-raw-insn", exe}});
    EXPECT_EQ(o.status, 0) << o.err;
    guards g;
    std::string fn;
    std::istringstream in(o.out);
    for (std::string line; std::getline(in, line);) {
        size_t open = line.find(" <");
        if (open != line.npos && line.ends_with(">:")) {
            fn = line.substr(open + 2, line.size() - open - 4);
            g.all.insert(fn);
        } else if (!fn.empty() && line.find("<__stack_chk_fail") != line.npos) {
            g.guarded.insert(fn);
        }
    }
    return g;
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

// The oldest model of this processor that qemu-user has, from its row of
// the processors' list: for x86-64, no SSE3 or later, no POPCNT, no AVX.
const std::vector<std::string> oldest = {"-cpu", OLDEST_CPU};

TEST(Exe, RunsOnTheOldestProcessor)
{
    if (std::string_view(QEMU).empty())
        GTEST_SKIP() << "this processor has no row in the processors' list, and so no oldest model";
    std::string qemu = on_path(QEMU);
    if (qemu.empty())
        GTEST_SKIP() << QEMU << " is not installed (Debian's qemu-user has it)";
    auto args = oldest;
    // On x86-64 the same model refuses an instruction that it lacks, so that
    // a word printed there shows the command did without them.
    if (!std::string_view(POPCNT_PROBE).empty()) {
        args.push_back(POPCNT_PROBE);
        auto probe = run(qemu, {.args = args});
        EXPECT_EQ(probe.signal, SIGILL) << "POPCNT ran on the oldest processor: status " << probe.status << ", " << probe.out;
        args.pop_back();
    }

    args.push_back(WORD);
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

TEST(Exe, ReadsAndWritesNoMemoryItShouldNotUnderMemcheck)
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

TEST(Exe, IsOneStaticExecutable)
{
    // Of the processor built for, which is this test program's own; linked
    // as its preset's row says (LINK).
    elf e, self("/proc/self/exe");
    ASSERT_EQ(e.head().e_ident[EI_CLASS], self.head().e_ident[EI_CLASS]) << "not of this processor's class";
    EXPECT_EQ(e.head().e_machine, self.head().e_machine) << "not for this processor";
    std::string_view link = LINK;
    ASSERT_TRUE(link == "static-pie" || link == "static") << "LINK is " << link;
    if (link == "static-pie") {
        EXPECT_EQ(e.head().e_type, ET_DYN) << "a static-pie executable is position independent";
        EXPECT_NE(e.segment(PT_DYNAMIC), nullptr) << "a static-pie executable relocates itself";
    } else {
        EXPECT_EQ(e.head().e_type, ET_EXEC) << "a static executable is linked at a fixed address";
    }
    EXPECT_EQ(e.segment(PT_INTERP), nullptr) << "has a program interpreter";
    for (auto& d : e.dynamic())
        EXPECT_NE(d.d_tag, DT_NEEDED) << "needs a shared library";
}

TEST(Exe, IsLinkedHardened)
{
    elf e;
    // Full RELRO: every relocation is done at start (BIND_NOW), and then the
    // segment that held them, the GOT included, is made read-only.
    EXPECT_NE(e.segment(PT_GNU_RELRO), nullptr) << "no RELRO segment";
    // A plain static executable has no dynamic section: the C library's
    // start applies its few relocations itself.
    if (e.segment(PT_DYNAMIC))
        EXPECT_TRUE((e.dynamic(DT_FLAGS) & DF_BIND_NOW) || (e.dynamic(DT_FLAGS_1) & DF_1_NOW)) << "not bound at start";
    else
        EXPECT_EQ(std::string_view(LINK), "static") << "a static-pie executable without a dynamic section";
    EXPECT_EQ(e.dynamic(DT_TEXTREL), 0u) << "relocates its code";
    // A stack that cannot be executed, and nothing both writable and executable.
    auto stack = e.segment(PT_GNU_STACK);
    ASSERT_NE(stack, nullptr) << "no GNU_STACK segment: the stack would be executable";
    EXPECT_FALSE(stack->p_flags & PF_X) << "executable stack";
    for (auto& ph : e.segments())
        EXPECT_FALSE((ph.p_flags & PF_W) && (ph.p_flags & PF_X)) << "a writable and executable segment";
}

TEST(Exe, ItsCodeIsCompiledHardened)
{
    if (!HARDENED)
        GTEST_SKIP() << "built with WORD_HARDENING=OFF, as for the sanitizers";
    // Read from the linked executable: under link-time optimization the
    // objects hold no code. A static one holds all of libc's checked
    // functions whatever the program calls, so it is the command's own
    // functions that are looked at. main has a local array and takes the
    // address of others, so that -fstack-protector-strong must guard it; so
    // must some function of the reader, unless the optimizer put all of it
    // into main.
    std::string objdump = OBJDUMP;
    if (objdump.empty())
        GTEST_SKIP() << "no objdump (binutils) to read the command's code with";
    auto g = stack_guards(objdump, WORD);
    ASSERT_TRUE(g.all.count("main")) << objdump << " found no main in " << WORD;
    EXPECT_TRUE(g.guarded.count("main")) << "main is built without a stack protector";
    std::vector<std::string> reader;
    bool guarded = false;
    for (auto& f : g.all)
        if (f.starts_with("liststream::")) {
            reader.push_back(f);
            guarded = guarded || g.guarded.count(f);
        }
    if (reader.empty())
        std::printf("the reader is all inlined into main\n");
    else
        EXPECT_TRUE(guarded) << "none of the reader's " << reader.size() << " functions is built with a stack protector";

    // Neither the command nor the reader makes a call that _FORTIFY_SOURCE
    // can check (no copy into a buffer of a size known when compiled: their
    // copies go into memory that room allocates), so a probe built and
    // linked as they are shows what their options do: the level in effect,
    // whatever the distribution's flags asked for, and both checks ending a
    // run that writes past a buffer.
    auto smash = run(FORTIFY_PROBE, {.args = {"smash"}});
    EXPECT_EQ(smash.signal, SIGABRT) << "status " << smash.status << ", " << smash.err;
    EXPECT_NE(smash.err.find("stack smashing detected"), smash.err.npos) << smash.err;
    auto level = run(FORTIFY_PROBE);
    ASSERT_EQ(level.status, 0) << level.err;
    if (!FORTIFIED)
        GTEST_SKIP() << "a Debug build is not fortified (the probe says " << level.out << ")";
    if (level.out == "unoptimized\n")
        GTEST_SKIP() << "compiled without optimization, where _FORTIFY_SOURCE does nothing";
    EXPECT_EQ(level.out, "fortify 3\n");
    auto overflow = run(FORTIFY_PROBE, {.args = {"overflow"}});
    EXPECT_EQ(overflow.signal, SIGABRT) << "status " << overflow.status << ", " << overflow.err;
    EXPECT_NE(overflow.err.find("buffer overflow detected"), overflow.err.npos) << overflow.err;
}

}  // namespace
