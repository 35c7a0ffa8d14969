// The built-in block against the plain list it was built from.

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "hex.h"
#include "liststream/prim.h"
#include "liststream/read.h"
#include "wordlist/block.h"

namespace {

std::vector<std::string> source()
{
    std::ifstream in(WORDS);
    std::vector<std::string> words;
    for (std::string w; std::getline(in, w);)
        words.push_back(w);
    return words;
}

TEST(Block, IsLaidOutAsThePlainListGives)
{
    auto words = source();
    ASSERT_FALSE(words.empty());
    size_t letters = 0;
    for (auto& w : words)
        letters += w.size();
    uint64_t count = words.size() + 1;  // and the empty entry

    std::string counted;
    liststream::put_unsigned(counted, count);
    std::string body = x("FF 80 00") + counted;  // the value's body up to its entries
    uint64_t body_len = body.size() + count + letters;
    std::string head = def64;
    liststream::put_unsigned(head, body_len);
    head += body;

    std::string_view b = wordlist::b();
    EXPECT_EQ(b.substr(0, head.size()), head);
    EXPECT_EQ(b.size(), head.size() - body.size() + body_len);
}

TEST(Block, ReadsToThePlainListAndTheEmptyEntry)
{
    auto words = source();
    auto l = liststream::read(wordlist::b());
    ASSERT_TRUE(l) << l.error().what << " at " << l.error().at;
    ASSERT_EQ(l->size(), words.size() + 1);
    for (size_t i = 0; i < words.size(); ++i)
        ASSERT_EQ((*l)[i], words[i]) << "entry " << i;
    EXPECT_EQ((*l)[words.size()], "");
}

// The shipped list's own figures, written here as they are known, not
// counted from the list: a change of words.txt that alters any of them shows.
TEST(Block, HoldsTheShippedListsFigures)
{
    if (!SHIPPED)
        GTEST_SKIP() << "built from " << WORDS << ", not the shipped list, whose figures these are";
    std::string_view b = wordlist::b();
    EXPECT_EQ(b.size(), 3'819'053u);
    EXPECT_EQ(b.substr(0, 23), x("0B 7F 02 01 02 FF 80 00 01 0C 00 00 FD 3A 46 1D FF 80 00 FD 05 7F 91"));

    auto l = liststream::read(b);
    ASSERT_TRUE(l) << l.error().what << " at " << l.error().at;
    ASSERT_EQ(l->size(), 360'337u);
    EXPECT_EQ((*l)[0], "aahed");
    EXPECT_EQ((*l)[360'335], "zwitterionic");
    EXPECT_EQ((*l)[360'336], "");

    std::map<size_t, size_t> lengths;
    size_t letters = 0;
    for (size_t i = 0; i < l->size(); ++i) {
        ++lengths[(*l)[i].size()];
        letters += (*l)[i].size();
    }
    EXPECT_EQ(letters, 3'458'693u);
    std::map<size_t, size_t> want = {
        {0, 1},       {5, 15'920},  {6, 29'874},  {7, 41'998},  {8, 51'627},  {9, 53'402},  {10, 45'872},
        {11, 37'539}, {12, 29'125}, {13, 20'944}, {14, 14'149}, {15, 8'846},  {16, 5'182},  {17, 2'967},
        {18, 1'471},  {19, 760},    {20, 359},    {21, 168},    {22, 74},     {23, 31},     {24, 12},
        {25, 8},      {27, 3},      {28, 2},      {29, 2},      {31, 1},
    };
    EXPECT_EQ(lengths, want);
}

// Reading needs no more than a few KiB of stack: the block read on a thread
// whose whole stack is 16 KiB, past which it dies of SIGSEGV.
TEST(Block, ReadsOnASmallStack)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer itself needs more than 16 KiB of stack to take a trace";
#endif
    // A thread's whole stack, the C library's own part at its top included,
    // is to take at most 16 KiB. Where the C library refuses a stack that
    // small (64-bit ARM's least is 128 KiB), the thread gets the least it
    // takes; filled beforehand, the stack shows how deep it was written, and
    // a page below it that cannot be touched stops a run past its end.
    const size_t most = 16 << 10, page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    size_t size = std::max(most, static_cast<size_t>(sysconf(_SC_THREAD_STACK_MIN)));
    size = (size + page - 1) / page * page;
    void* map = mmap(nullptr, page + size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    ASSERT_EQ(mprotect(map, page, PROT_NONE), 0);
    auto stack = static_cast<unsigned char*>(map) + page;
    std::memset(stack, 0xa5, size);

    struct result {
        bool ok = false;
        size_t n = 0;
    } r;
    auto body = [](void* p) -> void* {
        auto l = liststream::read(wordlist::b());
        auto& out = *static_cast<result*>(p);
        out.ok = l.has_value(), out.n = l ? l->size() : 0;
        return nullptr;
    };
    pthread_attr_t a;
    ASSERT_EQ(pthread_attr_init(&a), 0);
    ASSERT_EQ(pthread_attr_setstack(&a, stack, size), 0);
    pthread_t t;
    ASSERT_EQ(pthread_create(&t, &a, body, &r), 0);
    pthread_join(t, nullptr);
    pthread_attr_destroy(&a);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.n, source().size() + 1);
    size_t untouched = 0;
    while (untouched < size && stack[untouched] == 0xa5)
        ++untouched;
    EXPECT_LE(size - untouched, most) << "bytes of stack written";
    munmap(map, page + size);
}

}  // namespace
