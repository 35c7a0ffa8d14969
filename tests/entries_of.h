// A list's entries, copied out in order: as strings for comparing with what
// a test expects, or as views of the list's own letters (which live as long
// as the list) for handing to the writer. For the tests and the fuzzer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "liststream/list.h"

template <class S = std::string>
std::vector<S> entries_of(const liststream::list& l)
{
    std::vector<S> v;
    v.reserve(l.size());
    for (size_t i = 0; i < l.size(); ++i)
        v.emplace_back(l[i]);
    return v;
}
