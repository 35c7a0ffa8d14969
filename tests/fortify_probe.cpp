// Compiled and linked as the command is, to show what its options do, since
// neither the command nor its reader makes a call that they can check:
//
//   fortify_probe           the level of _FORTIFY_SOURCE in effect, as
//                           "fortify N", or "unoptimized", where it is none
//   fortify_probe overflow  copies 32 bytes into 16 with memcpy, which the
//                           checked __memcpy_chk ends with SIGABRT
//   fortify_probe smash     stores 32 bytes into 16 one by one, past the
//                           stack guard, which ends it with SIGABRT on return

#include <cstdio>
#include <cstring>

namespace {

const char bytes[33] = "0123456789abcdefghijklmnopqrstuv";

// Out of reach of the optimizer's analysis of what calls it, so that the
// length is known only at run time.
[[gnu::noipa]] void copy(size_t n)
{
    char buf[16];
    std::memcpy(buf, bytes, n);
    std::fwrite(buf, 1, sizeof buf, stdout);
}

[[gnu::noipa]] void store(size_t n)
{
    char buf[16];
    volatile char* p = buf;
    for (size_t i = 0; i < n; ++i)
        p[i] = bytes[i];
    std::fwrite(buf, 1, sizeof buf, stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "overflow") == 0)
        copy(sizeof bytes - 1);
    else if (argc > 1 && std::strcmp(argv[1], "smash") == 0)
        store(sizeof bytes - 1);
#ifdef __OPTIMIZE__
    else
        std::printf("fortify %d\n", __USE_FORTIFY_LEVEL);
#else
    else
        std::puts("unoptimized");
#endif
    return 0;
}
