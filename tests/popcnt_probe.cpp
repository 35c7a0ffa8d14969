// Counts the bits of its first argument with the POPCNT instruction, which a
// processor without it (such as the baseline x86-64 under qemu) refuses.

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    unsigned long long v = std::strtoull(argc > 1 ? argv[1] : "12345", nullptr, 10);
    std::printf("%d\n", __builtin_popcountll(v));
}
