// Writes the fuzzer's seed corpus with the project's own writer: valid
// streams of a few words, the empty list, texts and counts at the lengths
// where the encoding or the reader changes its way, and large streams of many
// small parts.
//
//     write_seeds DIR LARGE
//
// The large ones go into LARGE: the fuzzer reads each of them once, since
// mutating inputs of 40 to 65 KB of small parts would slow it fivefold.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "liststream/prim.h"
#include "liststream/write.h"

namespace {

// Letters that differ from entry to entry, so that no two are alike.
std::string text(size_t n, size_t salt)
{
    std::string s(n, 'a');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('a' + (i * 7 + salt * 13) % 26);
    return s;
}

bool put_bytes(const std::string& dir, const std::string& name, const std::string& s)
{
    std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(s.data(), static_cast<std::streamsize>(s.size()));
    return static_cast<bool>(out.flush());
}

bool put(const std::string& dir, const std::string& name, const std::vector<std::string>& words)
{
    std::vector<std::string_view> v(words.begin(), words.end());
    return put_bytes(dir, name, liststream::write(v));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_seeds DIR LARGE\n");
        return 1;
    }
    std::string dir = argv[1], large = argv[2];
    bool ok = put(dir, "empty-list", {});
    ok &= put(dir, "empty-entry", {""});
    ok &= put(dir, "few-words", {"aahed", "quibble", ""});
    ok &= put(dir, "some-words", {"apple", "berry", "cherry", "damson", "elderberry", ""});
    // Around the fixed 32-byte copy, the one-byte length (0 to 127), the
    // two-byte forms, the room's first 4096 bytes, and the three-byte form.
    for (size_t n : {1uz, 31uz, 32uz, 33uz, 127uz, 128uz, 255uz, 256uz, 4064uz, 4065uz, 4096uz, 65535uz, 65536uz}) {
        ok &= put(dir, "text-" + std::to_string(n), {text(n, n)});
        ok &= put(dir, "text-" + std::to_string(n) + "-then-short", {text(n, n), "end", ""});
    }
    // Counts around the one- and two-byte forms, and letters past the room's
    // first 4096 bytes.
    for (size_t count : {127uz, 128uz, 255uz, 256uz, 600uz}) {
        std::vector<std::string> words;
        for (size_t i = 0; i < count; ++i)
            words.push_back(text(5 + i % 27, i));
        ok &= put(dir, "count-" + std::to_string(count), words);
    }
    // Word lists long enough to be read a block at a time, as they are and
    // with what makes a block fall back: a byte below 0x20 among the letters,
    // a long word, a length in a longer form, a letter of 80 or above.
    std::vector<std::string> list;
    for (size_t i = 0; i < 1500; ++i)
        list.push_back(text(5 + i % 27, i));
    ok &= put(dir, "word-list", list);
    auto odd = list;
    odd[300] = std::string("ab\x05" "cd", 5);
    odd[700] = text(200, 700);
    odd[1100] = "caf\xc3\xa9s";
    ok &= put(dir, "word-list-odd", odd);
    std::string value = std::string("\xff\x80\x00", 3);  // type 64, the zero marker
    liststream::put_unsigned(value, list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        if (i == 750)
            value += '\xff';  // the length in a two-byte form
        liststream::put_text(value, list[i]);
    }
    std::string longer = liststream::write({}).substr(0, 12);  // the definition
    liststream::put_unsigned(longer, value.size());
    longer += value;
    ok &= put_bytes(dir, "word-list-long-form", longer);
    // Large inputs of many small parts, where a reader that is slower than
    // linear would show it on the first run: 65,000 empty entries, 20,000 of
    // one letter, and 4000 definitions of other types ahead of the stream.
    ok &= put(large, "many-empty-entries", std::vector<std::string>(65000));
    std::vector<std::string> letters;
    for (size_t i = 0; i < 20000; ++i)
        letters.push_back(text(1, i));
    ok &= put(large, "many-one-letter-entries", letters);
    std::string defs;
    for (int64_t t = 65; t < 65 + 4000; ++t) {
        std::string body;
        liststream::put_signed(body, -t);
        body += std::string("\x02\x01\x02", 3);  // a list; its common part; the type number
        liststream::put_signed(body, t);
        body += std::string("\x00\x01\x0c\x00\x00", 5);  // a list of texts
        liststream::put_unsigned(defs, body.size());
        defs += body;
    }
    std::vector<std::string_view> few{"aahed", "quibble", ""};
    ok &= put_bytes(large, "many-definitions", defs + liststream::write(few));
    if (!ok) {
        std::fprintf(stderr, "write_seeds: cannot write into %s or %s\n", dir.c_str(), large.c_str());
        return 1;
    }
    return 0;
}
