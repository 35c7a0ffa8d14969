// Writes a made-up list for the benchmark: FACTOR times as many words as the
// list given, with as nearly as possible the same share of every length, all
// unique and of letters a to z, in an order unrelated to their length. The
// same arguments always give the same file.
//
//     mklist words.txt FACTOR out.txt      (FACTOR as 4, 0.25 or 1/4)

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

int fail(const std::string& why)
{
    std::fprintf(stderr, "mklist: %s\n", why.c_str());
    return 1;
}

// A number below n from g; the standard fixes mt19937_64's output, not that of
// its distributions, so this stays the same on every library.
uint64_t below(std::mt19937_64& g, uint64_t n) { return g() % n; }

uint64_t fnv1a(const std::string& s)
{
    uint64_t h = 0xcbf29ce484222325;
    for (unsigned char c : s)
        h = (h ^ c) * 0x100000001b3;
    return h;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return fail("usage: mklist words.txt FACTOR out.txt");
    std::string f = argv[2];
    double factor = std::atof(f.c_str());
    if (auto slash = f.find('/'); slash != f.npos)
        factor /= std::atof(f.c_str() + slash + 1);
    if (!(factor > 0))
        return fail("the factor must be above 0, as 4, 0.25 or 1/4");

    std::ifstream in(argv[1]);
    if (!in)
        return fail(std::string(argv[1]) + ": cannot be read");
    std::vector<uint64_t> count(32);
    uint64_t total = 0;
    for (std::string w; std::getline(in, w);) {
        if (w.size() < 5 || w.size() >= count.size())
            return fail(std::string(argv[1]) + ": \"" + w + "\" is not 5 to 31 letters");
        ++count[w.size()], ++total;
    }
    auto want = static_cast<uint64_t>(static_cast<double>(total) * factor + 0.5);
    if (want == 0)
        return fail("that factor leaves no word");

    // Each length gets its share rounded down, and the words still missing go
    // to the lengths that lost the most to rounding.
    std::vector<uint64_t> n(count.size());
    std::vector<std::pair<double, size_t>> lost;
    uint64_t given = 0;
    for (size_t len = 0; len < count.size(); ++len) {
        double share = static_cast<double>(count[len]) * static_cast<double>(want) / static_cast<double>(total);
        n[len] = static_cast<uint64_t>(share);
        given += n[len];
        lost.emplace_back(share - static_cast<double>(n[len]), len);
    }
    std::stable_sort(lost.begin(), lost.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (size_t i = 0; given < want; ++i, ++given)
        ++n[lost[i].second];

    std::vector<uint8_t> lengths;
    lengths.reserve(want);
    for (size_t len = 0; len < n.size(); ++len)
        lengths.insert(lengths.end(), n[len], static_cast<uint8_t>(len));
    std::mt19937_64 g(20261216);
    for (size_t i = lengths.size() - 1; i > 0; --i)
        std::swap(lengths[i], lengths[below(g, i + 1)]);

    // Only hashes are kept: a word whose hash was seen is drawn again, which
    // may throw away a word that was new but never lets a repeat through.
    std::unordered_set<uint64_t> seen;
    seen.reserve(want);
    std::string out, w;
    for (uint8_t len : lengths) {
        do {
            w.resize(len);
            for (char& c : w)
                c = static_cast<char>('a' + below(g, 26));
        } while (!seen.insert(fnv1a(w)).second);
        out += w;
        out += '\n';
    }
    std::ofstream o(argv[3], std::ios::binary | std::ios::trunc);
    o.write(out.data(), static_cast<std::streamsize>(out.size()));
    o.close();
    if (!o)
        return fail(std::string(argv[3]) + ": cannot be written");
    return 0;
}
