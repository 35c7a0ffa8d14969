// The built-in block against the plain list it was built from.

#include <gtest/gtest.h>

#include <fstream>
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

}  // namespace
