/*
 * Feeds the list reader streams spelled out in hex and streams from the writer, and compares the
 * entries it gives, or the failure's text and byte offset. A stream is a run of messages, each a
 * length and a body: a definition opens with a negative type number, a value with its type, a zero
 * marker, an element count and then the entries. Where def64, the 12-byte definition of type 64,
 * comes first, the next message starts at offset 12. One test reads in a forked child, so that the
 * memory limit it sets ends with that child.
 */
#include "liststream/read.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "entries_of.h"
#include "hex.h"
#include "liststream/prim.h"
#include "liststream/write.h"

using namespace liststream;

namespace {

// A value message of type 64 around the given value bytes.
std::string value(const std::string& v)
{
    // FF 80 is 128, the signed form of 64. The length is reckoned from the body, so even a
    // malformed v sits in a well-framed message and the refusal has to be about v itself.
    std::string m, body = x("FF 80") + v;
    put_unsigned(m, body.size());
    return m + body;
}

TEST(Read, ASmallStream)
{
    // 0x13 is 19: two bytes of type, the zero marker, the count, then 6 + 8 + 1 bytes of entries.
    std::string s = def64 + x("13 FF 80 00 03 05 'aahed' 07 'quibble' 00");
    auto l = read(s);
    ASSERT_TRUE(l) << l.error().what;
    EXPECT_EQ(entries_of(*l), (std::vector<std::string>{"aahed", "quibble", ""}));
}

TEST(Read, WhatTheWriterWritesReadsBack)
{
    std::string s200(200, 'z'), s32(32, 'a'), s33(33, 'b');
    // Lengths lie on both sides of 32 letters, and at 200 the length itself takes two bytes. The
    // empty list and the list of one empty entry must stay distinct.
    std::vector<std::vector<std::string_view>> lists = {
        {},
        {""},
        {"aahed", "quibble", ""},
        {s200, "x", s32, s33, "", "end"},
        {"a", s33},  // a long entry right at the end of the stream
    };
    for (auto& words : lists) {
        std::string s = write(words);
        auto l = read(s);
        ASSERT_TRUE(l) << l.error().what;
        EXPECT_EQ(entries_of(*l), std::vector<std::string>(words.begin(), words.end()));
    }
}

TEST(Read, EntriesAreTheStreamsOwnBytes)
{
    // A length of one byte, a longer form of a short length, a length of two
    // bytes, and an empty entry last: each entry's letters are where the
    // stream holds them, not a copy.
    std::string s128(128, 'q');
    // The body is 148 bytes, so its own length takes two, FF 94. The first entry's length is then
    // at 12 + 2 + 2 + 1 + 1 = 18 and its letters start at 19.
    std::string s = def64 + value(x("00 04 05 'aahed' FF 05 'quick' FF 80") + s128 + x("00"));
    auto l = read(s);
    ASSERT_TRUE(l) << l.error().what;
    ASSERT_EQ(l->size(), 4u);
    struct {
        std::string_view want;
        size_t at;  // where its letters start in s
    } cases[] = {{"aahed", 19}, {"quick", 26}, {s128, 33}, {"", 162}};
    // Equal addresses are what rules out a copy, and they mean s has to outlive any use of the
    // entries. The empty entry has a place too: 162 is the end of s.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*l)[i], cases[i].want);
        EXPECT_EQ((*l)[i].data(), s.data() + cases[i].at);
    }
}

TEST(Read, TheWriterLaysOutTheStreamExactly)
{
    std::vector<std::string_view> words{"aahed", ""};
    // A reader accepts longer forms of a number, but the writer must choose the shortest, so its
    // output can be compared byte for byte.
    EXPECT_EQ(write(words), def64 + x("0B FF 80 00 02 05 'aahed' 00"));
}

TEST(Read, TakesWhatTheFormatLeavesOpen)
{
    // Field numbers in a definition are written as steps from the field before, and 00 ends a
    // record. The definition without a common part therefore steps by 02 straight to the element
    // type, 0C. FF 81 and FF 82 are -65 and 65: they define a type that the value does not use.
    struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> want;
    } cases[] = {
        {"a named type", x("12 7F 02 01 01 05 'words' 01 FF 80 00 01 0C 00 00") + value(x("00 01 05 'aahed'")),
         {"aahed"}},
        {"longer number forms", x("FF 0B 7F 02 01 02 FF 80 00 01 0C 00 00") + x("FF 0D FF 80 00 FE 00 01 FF 05 'aahed'"),
         {"aahed"}},
        {"another list defined first", x("0C FF 81 02 01 02 FF 82 00 01 0C 00 00") + def64 + value(x("00 01 05 'aahed'")),
         {"aahed"}},
        {"bytes after the value message", def64 + value(x("00 01 05 'aahed'")) + x("FF FF FF"), {"aahed"}},
        {"no common part", x("06 7F 02 02 0C 00 00") + value(x("00 01 00")), {""}},
    };
    for (auto& c : cases) {
        auto l = read(c.bytes);
        ASSERT_TRUE(l) << c.name << ": " << l.error().what;
        EXPECT_EQ(entries_of(*l), c.want) << c.name;
    }
}

TEST(Read, RefusesWhatIsWrong)
{
    // The offset is not simply where the bytes ran out: a cut number or text is charged to its
    // start, as FD 01 to 0, but a missing entry length to the place where it was due. In the entry
    // cut short, the length 07 is at 12 + 1 + 2 + 1 + 1 + 6 = 23.
    struct {
        const char* name;
        // Some streams go on behind a body that is too short. Those bytes would complete the
        // number or text, so the case passes only if the reader stops at the body's end rather
        // than the stream's. Likewise a count of UINT64_MAX must fail on the first missing entry,
        // not on memory asked for in advance.
        std::string bytes;
        const char* what;  // part of the failure text
        uint64_t at;
    } cases[] = {
        {"empty stream", "", "empty", 0},
        {"cut inside a length", x("FD 01"), "inside a message's length", 0},
        {"cut inside a body", x("0B 7F 02 01"), "before the last byte", 4},
        {"count byte 80", x("80 00"), "more than eight bytes", 0},
        {"count byte F7 in a count", def64 + value(x("00 F7 01")), "more than eight bytes", 16},
        {"body of 2^33 bytes", x("FB 02 00 00 00 00") + std::string(16, '\0'), "2^33", 0},
        {"number past its body", x("05 7F 02 01 02 FF") + x("80 00 01 0C 00 00"), "past the end of its message", 5},
        {"text past its body", x("07 7F 02 01 01 05 'aa'") + x("00 00 00 00 00"), "past the end of its message", 5},
        {"record past its body", x("05 7F 02 01 02 0C"), "past the end of its message", 6},
        {"field past the definition record", x("02 7F 08"), "past the last field", 2},
        {"field past the list", x("04 7F 02 03 00"), "past the last field", 3},
        {"field past the common part", x("06 7F 02 01 03 00 00"), "past the last field", 4},
        {"a definition of nothing", x("02 7F 00") + value(x("00 00")), "defines nothing", 2},
        {"a record definition", x("04 7F 03 00 00") + value(x("00 00")), "not of a list", 2},
        {"two kinds in one definition", x("06 7F 02 02 0C 00 01"), "more than one kind", 6},
        {"64 defined twice", def64 + def64 + value(x("00 00")), "defined twice", 12},
        {"bytes left after a definition", x("0C 7F 02 01 02 FF 80 00 01 0C 00 00 00"), "left in a definition", 12},
        {"no value message", def64, "no value", 12},
        {"value of an undefined type", value(x("00 00")), "no definition", 0},
        {"value of another type", def64 + x("04 FF 82 00 00"), "no definition", 12},
        {"a list of numbers", x("0B 7F 02 01 02 FF 80 00 01 04 00 00") + value(x("00 00")), "not a list of texts", 12},
        {"type number 0", x("01 00"), "type number 0", 1},
        {"type number 0 in a longer form", x("09 F8 00 00 00 00 00 00 00 00"), "type number 0", 1},
        {"a definition of nothing, in a longer form", x("03 7F FF 00") + value(x("00 00")), "defines nothing", 2},
        {"zero marker 01", def64 + value(x("01 00")), "zero marker", 15},
        {"no zero marker", def64 + value(""), "before its zero marker", 15},
        {"no element count", def64 + value(x("00")), "element count", 16},
        {"fewer entries than the count", def64 + value(x("00 03 05 'aahed' 00")), "before an entry's length", 24},
        {"a count far beyond the bytes", def64 + value(x("00 F8 FF FF FF FF FF FF FF FF 05 'aahed'")),
         "before an entry's length", 31},
        {"an entry cut short", def64 + value(x("00 02 05 'aahed' 07 'quib'")), "runs past the end", 23},
        {"bytes left after the last entry", def64 + value(x("00 01 05 'aahed' 00")), "left in the value", 23},
    };
    for (auto& c : cases) {
        auto l = read(c.bytes);
        ASSERT_FALSE(l) << c.name;
        EXPECT_NE(std::string(l.error().what).find(c.what), std::string::npos) << c.name << ": " << l.error().what;
        EXPECT_EQ(l.error().at, c.at) << c.name << ": " << l.error().what;
    }
}

// Memory that runs out is no byte's fault: the failure says so and names
// no byte. Read in a child whose address space leaves 1 MiB beside what it
// holds already, less than the list's region of about 5 MB.
TEST(Read, OutOfMemoryNamesNoByte)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
    // qemu-user takes the limit for its own memory, and some (qemu-i386)
    // then spin instead of failing.
    if (EMULATED)
        GTEST_SKIP() << "under an emulator the limit binds the emulator";
    // 400,000 entries of eight bytes each make a stream of 3.2 MB. It is built before the fork, so
    // the child need not find room for it under the limit.
    std::vector<std::string_view> words(400'000, "quibble");
    std::string s = write(words);
    // The child's status: 0 for the failure wanted, 77 where the limit does
    // not bind (qemu-user keeps it for itself).
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        size_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        // The first figure in statm counts pages of address space, hence the scaling to bytes
        // before the 1 MiB is added.
        auto most = static_cast<rlim_t>(pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) + (1 << 20));
        rlimit r{most, most};
        if (pages == 0 || setrlimit(RLIMIT_AS, &r) != 0)
            _exit(3);
        // 16 MiB cannot fit in the 1 MiB left, so a mapping that succeeds shows that the limit is
        // not enforced. Without this probe such a system would look like a reader that wrongly
        // took the list.
        if (void* m = mmap(nullptr, 16 << 20, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0); m != MAP_FAILED)
            _exit(77);
        // _exit below skips the exit handlers and the flushing of stdio buffers, which the child
        // has inherited as copies from the test process.
        auto l = read(s);
        _exit(l ? 1 : !l.error().placed() && std::string(l.error().what).find("out of memory") == 0 ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "an address-space limit does not bind here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: read took the list; 2: the failure named a byte; 3: no limit";

    // The limit applied to the child alone. The same stream must read here, which shows that
    // nothing but memory was lacking.
    auto l = read(s);  // without the limit
    ASSERT_TRUE(l) << l.error().what;
    EXPECT_EQ(l->size(), words.size());
}

TEST(Read, RefusesAStreamCutAnywhere)
{
    std::vector<std::string_view> words{"aahed", std::string_view("quibbles-and-more-than-32-letters-long"), ""};
    std::string s = write(words);
    // At k = 12 the definition stands alone without a value; at larger k the value's length
    // promises more bytes than follow. The last cut drops only the 00 of the empty entry.
    for (size_t k = 0; k < s.size(); ++k)
        EXPECT_FALSE(read(std::string_view(s).substr(0, k))) << "cut at " << k;

    // The same cuts with the value message's length lowered to match.
    std::string body = s.substr(13);  // the value's body length is one byte here
    // Guards the split at 13: a body over 127 bytes would need a longer length and shift every cut
    // below. It is 50 bytes with these words.
    ASSERT_EQ(static_cast<unsigned char>(s[12]), body.size());
    // With its length rewritten to k the message is whole, so the refusal must come from what the
    // body lacks. At k = 49 two entries stand against a count of three.
    for (size_t k = 0; k < body.size(); ++k) {
        std::string cut = def64;
        put_unsigned(cut, k);
        cut += body.substr(0, k);
        EXPECT_FALSE(read(cut)) << "body cut to " << k;
    }
}

}  // namespace
