// What word does, one step at a time, with the monotonic clock read after
// each step; bench/phases runs it as fresh processes and puts the times
// together. Linked as word is, with the same block. At the end it writes its
// times, in nanoseconds, as one line of text to file descriptor 3.
//
//     steps          main entered, block mapped, list read, word written
//     steps take N   main entered, block mapped, block mapped again, N bytes
//                    taken as the list takes them and one byte of each page
//                    written: what reading pays for the list's memory
//     steps size     prints the bytes of the region the list holds

#include <sys/random.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clock.h"
#include "liststream/read.h"
#include "wordlist/block.h"

namespace {

int report(const int64_t* t, int n)
{
    char line[128];
    int len = 0;
    for (int i = 0; i < n; ++i)
        len += std::snprintf(line + len, sizeof line - static_cast<size_t>(len), "%" PRId64 "%c", t[i],
                             i + 1 < n ? ' ' : '\n');
    return write(3, line, static_cast<size_t>(len)) == len ? 0 : 2;
}

int fail(const char* what)
{
    std::fprintf(stderr, "steps: %s\n", what);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int64_t t[4];
    t[0] = bench::now();
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t sig;
    sigemptyset(&sig);
    sigaddset(&sig, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &sig, nullptr);

    auto b = wordlist::b();
    liststream::warm(b);  // read does this first; here it is timed apart
    t[1] = bench::now();

    if (argc == 3 && std::strcmp(argv[1], "take") == 0) {
        liststream::warm(b);  // what read's own call costs once the block is in
        t[2] = bench::now();
        liststream::room r;
        auto n = static_cast<size_t>(std::strtoull(argv[2], nullptr, 10));
        if (!r.take(n))
            return fail("no memory");
        for (size_t i = 0; i < n; i += 4096)
            r.data()[i] = 1;
        t[3] = bench::now();
        return report(t, 4);
    }

    auto list = liststream::read(b);
    if (!list || list->size() == 0)
        return fail("the built-in list cannot be read");
    t[2] = bench::now();

    if (argc == 2 && std::strcmp(argv[1], "size") == 0) {
        std::printf("%zu\n", list->mem.size());
        return 0;
    }

    uint64_t r;
    for (size_t got = 0; got < sizeof r;) {
        ssize_t k = getrandom(reinterpret_cast<char*>(&r) + got, sizeof r - got, 0);
        if (k < 0 && errno != EINTR)
            return fail("no random bytes to be had");
        if (k > 0)
            got += static_cast<size_t>(k);
    }
    auto w = (*list)[static_cast<size_t>((r & ~(uint64_t{1} << 63)) % list->size())];  // as pick.h, which earlier commits lack
    iovec v[2] = {{const_cast<char*>(w.data()), w.size()}, {const_cast<char*>("\n"), 1}};
    if (writev(STDOUT_FILENO, v, 2) != static_cast<ssize_t>(w.size() + 1))
        return fail("cannot write the word");
    t[3] = bench::now();
    return report(t, 4);
}
