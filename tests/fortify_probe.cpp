// Built with the options of the command and its reader, only for its object
// file: a copy of a length known at run time into a buffer whose size is known
// when compiled, which _FORTIFY_SOURCE turns into a checked __memcpy_chk call.
// It does so only where the compiler optimizes, which fortify_probe_optimized
// tells.

#include <cstddef>
#include <cstring>

extern "C" void fortify_probe(char* out, const char* in, size_t n)
{
    char buf[16];
    std::memcpy(buf, in, n);
    std::memcpy(out, buf, sizeof buf);
}

#ifdef __OPTIMIZE__
extern "C" const bool fortify_probe_optimized = true;
#endif
