// word: prints one word chosen at random from the built-in list.
//
// Every run reads the whole list out of the block, draws 63 random bits from
// the kernel, and writes the entry they choose and a line feed. A failure
// puts a text on standard error and ends the run with status 2.

#include <sys/random.h>
#include <sys/uio.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <unistd.h>

#include "liststream/read.h"
#include "pick.h"
#include "wordlist/block.h"

namespace {

// Writes the parts and a line feed to fd, the rest again after a short write.
bool put(int fd, std::initializer_list<std::string_view> parts)
{
    iovec v[5];
    if (parts.size() >= std::size(v))
        return false;
    int n = 0;
    for (auto s : parts)
        v[n++] = {const_cast<char*>(s.data()), s.size()};
    v[n++] = {const_cast<char*>("\n"), 1};
    for (iovec* p = v; n > 0;) {
        ssize_t w = writev(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0)
            return false;
        auto k = static_cast<size_t>(w);
        for (; n > 0 && k >= p->iov_len; --n, ++p)
            k -= p->iov_len;
        if (n > 0)
            p->iov_base = static_cast<char*>(p->iov_base) + k, p->iov_len -= k;
    }
    return true;
}

// The one way out of a failed run.
int fail(std::string_view what, std::string_view detail = {}, std::string_view more = {})
{
    put(STDERR_FILENO, {"word: ", what, detail, more});
    return 2;
}

// 64 random bits from the kernel with the top bit cleared.
bool draw(uint64_t& r)
{
    auto p = reinterpret_cast<unsigned char*>(&r);
    for (size_t got = 0; got < sizeof r;) {
        ssize_t n = getrandom(p + got, sizeof r - got, 0);
        if (n < 0 && errno != EINTR)
            return false;
        if (n > 0)
            got += static_cast<size_t>(n);
    }
    r = word::keep63(r);
    return true;
}

}  // namespace

int main()
{
    // An ignored or blocked SIGPIPE is inherited across exec; a closed pipe
    // must end us all the same.
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t sig;
    sigemptyset(&sig);
    sigaddset(&sig, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &sig, nullptr);

    auto list = liststream::read(wordlist::b());
    if (!list) {
        char at[32] = " (at byte ";
        auto e = std::to_chars(at + 10, at + sizeof at - 1, list.error().at).ptr;
        *e++ = ')';
        return fail("cannot read the built-in word list: ", list.error().what, {at, list.error().placed() ? e : at});
    }
    uint64_t r;
    if (!draw(r))
        return fail("no random bytes to be had: ", std::strerror(errno));
    if (list->size() == 0)
        return fail("the built-in word list is empty");
    if (!put(STDOUT_FILENO, {(*list)[static_cast<size_t>(word::pick(r, list->size()))]}))
        return fail("cannot write the word: ", std::strerror(errno));
    return 0;
}
