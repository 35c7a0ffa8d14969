// The build step: checks a plain list of words, one a line, and writes it as
// the list stream that becomes the built-in block, with the empty entry last.
// With a third file it also writes the list's figures there, as CMake code
// that the manual page is made from.
//
//     mkblock words.txt block.bin [figures.cmake]

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "liststream/write.h"

namespace {

// Whether a line may be an entry of the list: 5 to 31 letters a to z.
bool fits(std::string_view s)
{
    if (s.size() < 5 || s.size() > 31)
        return false;
    for (char c : s)
        if (c < 'a' || c > 'z')
            return false;
    return true;
}

// s quoted, with every byte outside printable ASCII written as \xNN; past
// 40 bytes, only its first 40 and its length.
std::string shown(std::string_view s)
{
    constexpr size_t most = 40;
    std::string q = "\"";
    for (char b : s.substr(0, most)) {
        auto c = static_cast<unsigned char>(b);
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            q += static_cast<char>(c);
        } else {
            char x[5];
            std::snprintf(x, sizeof x, "\\x%02x", c);
            q += x;
        }
    }
    q += '"';
    if (s.size() > most)
        q.insert(q.size() - 1, "..."), q += " (" + std::to_string(s.size()) + " bytes)";
    return q;
}

// The whole of the file at path, or false with errno set.
bool slurp(const std::string& path, std::string& text)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char buf[1 << 16];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        text.append(buf, n);
    bool ok = !std::ferror(f);
    int e = errno;
    std::fclose(f);
    errno = e;
    return ok;
}

int fail(const std::string& why)
{
    std::fprintf(stderr, "mkblock: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
        return fail("usage: mkblock words.txt block.bin [figures.cmake]");
    std::string src = argv[1], dst = argv[2];

    std::string text;
    if (!slurp(src, text))
        return fail(src + ": cannot be read: " + std::strerror(errno));

    std::vector<std::string_view> entries;
    std::unordered_map<std::string_view, size_t> seen;
    size_t letters = 0, shortest = SIZE_MAX, longest = 0;
    std::string_view rest = text;
    for (size_t line = 1; !rest.empty(); ++line) {
        size_t nl = rest.find('\n');
        std::string_view w = rest.substr(0, nl);
        rest.remove_prefix(nl == rest.npos ? rest.size() : nl + 1);
        std::string at = src + ":" + std::to_string(line) + ": ";
        if (!fits(w))
            return fail(at + shown(w) + " is not 5 to 31 lowercase letters a to z");
        if (auto [it, fresh] = seen.emplace(w, line); !fresh)
            return fail(at + shown(w) + " repeats line " + std::to_string(it->second));
        entries.push_back(w);
        letters += w.size();
        shortest = std::min(shortest, w.size());
        longest = std::max(longest, w.size());
    }
    if (entries.empty())
        return fail(src + ": the list has no words");
    std::string_view first = entries.front(), last = entries.back();
    entries.push_back("");

    std::string block = liststream::write(entries);
    std::string tmp = dst + ".tmp";
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    out.close();
    if (!out || std::rename(tmp.c_str(), dst.c_str()) != 0) {
        std::remove(tmp.c_str());
        return fail(dst + ": cannot be written");
    }

    if (argc == 4) {
        std::string fig = argv[3];
        std::FILE* f = std::fopen(fig.c_str(), "w");
        if (!f)
            return fail(fig + ": cannot be written");
        std::fprintf(f,
                     "# Figures of %s, written by mkblock.\n"
                     "set(entries %zu)\nset(words %zu)\nset(letters %zu)\nset(shortest %zu)\nset(longest %zu)\n"
                     "set(block %zu)\nset(first %.*s)\nset(last %.*s)\nset(bits %.2f)\n",
                     src.c_str(), entries.size(), entries.size() - 1, letters, shortest, longest, block.size(),
                     static_cast<int>(first.size()), first.data(), static_cast<int>(last.size()), last.data(),
                     std::log2(static_cast<double>(entries.size())));
        if (std::fclose(f) != 0)
            return fail(fig + ": cannot be written");
    }

    std::printf("word list: %zu entries (%zu words and the empty entry), %zu letters, words of %zu to %zu letters, "
                "block of %zu bytes; first \"%.*s\", last \"%.*s\"\n",
                entries.size(), entries.size() - 1, letters, shortest, longest, block.size(),
                static_cast<int>(first.size()), first.data(), static_cast<int>(last.size()), last.data());
    return 0;
}
