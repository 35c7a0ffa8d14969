// What the tests of the command as a process share: the list it was built
// from, the checks of a run's outcome, and a reader of ELF files, of the
// processor built for. Header-only; WORDS and WORD name the plain list and
// the command.
#pragma once

#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "run.h"

// The entries of the list the command was built from, the empty one among
// them.
inline const std::unordered_set<std::string>& words()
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

// A file read as ELF: the executable by default, or an object file. Its
// headers are read as this program's own (ElfW), which are those of the
// processor built for.
struct elf {
    std::string path, bytes;

    explicit elf(std::string p = WORD) : path(std::move(p))
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.size() < sizeof(ElfW(Ehdr)) || bytes.compare(0, SELFMAG, ELFMAG) != 0)
            throw std::runtime_error("not an ELF file: " + path);
    }

    const ElfW(Ehdr)& head() const { return *reinterpret_cast<const ElfW(Ehdr)*>(bytes.data()); }

    std::span<const ElfW(Phdr)> segments() const
    {
        return {reinterpret_cast<const ElfW(Phdr)*>(bytes.data() + head().e_phoff), head().e_phnum};
    }

    std::span<const ElfW(Shdr)> sections() const
    {
        return {reinterpret_cast<const ElfW(Shdr)*>(bytes.data() + head().e_shoff), head().e_shnum};
    }

    // The segment of the given type, or null.
    const ElfW(Phdr)* segment(uint32_t type) const
    {
        for (auto& ph : segments())
            if (ph.p_type == type)
                return &ph;
        return nullptr;
    }

    // The entries of the dynamic segment up to DT_NULL; none without one.
    std::vector<ElfW(Dyn)> dynamic() const
    {
        std::vector<ElfW(Dyn)> v;
        if (auto ph = segment(PT_DYNAMIC))
            for (auto d = reinterpret_cast<const ElfW(Dyn)*>(bytes.data() + ph->p_offset); d->d_tag != DT_NULL; ++d)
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
    // that is, that this file calls or uses from another; and those that it
    // defines.
    std::set<std::string> undefined() const { return symbols(true); }
    std::set<std::string> defined() const { return symbols(false); }

    std::set<std::string> symbols(bool undefined) const
    {
        std::set<std::string> names;
        for (auto& sh : sections()) {
            if (sh.sh_type != SHT_SYMTAB)
                continue;
            const char* strings = bytes.data() + sections()[sh.sh_link].sh_offset;
            std::span<const ElfW(Sym)> syms{reinterpret_cast<const ElfW(Sym)*>(bytes.data() + sh.sh_offset),
                                            static_cast<size_t>(sh.sh_size / sizeof(ElfW(Sym)))};
            for (auto& sym : syms)
                if ((sym.st_shndx == SHN_UNDEF) == undefined && sym.st_name)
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
                end = std::max<uint64_t>(end, ph.p_vaddr + ph.p_memsz);
        return static_cast<long>(end);
    }
};

// The fewest distinct words that independent runs may give: the number
// expected from the list, less a margin that chance stays within but one time
// in millions. From the shipped list that is all but 3 of 200 runs, all but 19
// of 2000 (about 4.8 alike are expected).
inline double least_distinct(int runs)
{
    double n = static_cast<double>(words().size()), e = n * (1 - std::pow(1 - 1 / n, runs)), alike = runs - e;
    return e - 2 - 6 * std::sqrt(std::min(e, alike));
}

// A normal run: one entry of the list and a line feed, nothing else.
inline void expect_one_word(const outcome& o)
{
    EXPECT_EQ(o.status, 0) << "signal " << o.signal;
    EXPECT_EQ(o.err, "");
    ASSERT_FALSE(o.out.empty());
    EXPECT_EQ(o.out.back(), '\n');
    std::string w = o.out.substr(0, o.out.size() - 1);
    EXPECT_TRUE(words().count(w)) << "not in the list: " << o.out;
}

// A failed run: status 2, a text, and nothing on standard output.
inline void expect_failure(const outcome& o, const std::string& said)
{
    EXPECT_EQ(o.status, 2) << "signal " << o.signal;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err.rfind("word: ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find(said), std::string::npos) << o.err;
    ASSERT_FALSE(o.err.empty());
    EXPECT_EQ(o.err.back(), '\n');
}
