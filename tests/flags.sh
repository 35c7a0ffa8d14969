# Arch Linux's build flags, as its makepkg.conf sets them for x86_64, for
# whatever builds word as Arch does (makepkg_test.sh, CI). Sourced, it sets
#
#   arch_cflags arch_cxxflags arch_ldflags arch_ltoflags
#   arch_debug_cflags arch_debug_cxxflags
#
# makepkg appends the LTO flags to the three others where OPTIONS has lto,
# and the debug flags to the C and C++ flags where it has debug.
#
# On another processor the flags that only x86-64's compiler takes, or that
# name its processors, are left out: -march=x86-64, -mtune=generic,
# -fcf-protection and -mno-omit-leaf-frame-pointer. Arch's ports to those
# processors set their own; the rest is what every GCC takes.
arch_cflags="-O2 -pipe -fno-plt -fexceptions -Wp,-D_FORTIFY_SOURCE=3 -Wformat -Werror=format-security -fstack-clash-protection -fno-omit-frame-pointer"
if [ "$(uname -m)" = x86_64 ]; then
    arch_cflags="-march=x86-64 -mtune=generic -O2 -pipe -fno-plt -fexceptions -Wp,-D_FORTIFY_SOURCE=3 -Wformat -Werror=format-security -fstack-clash-protection -fcf-protection -fno-omit-frame-pointer -mno-omit-leaf-frame-pointer"
fi
arch_cxxflags="$arch_cflags -Wp,-D_GLIBCXX_ASSERTIONS"
arch_ldflags="-Wl,-O1 -Wl,--sort-common -Wl,--as-needed -Wl,-z,relro -Wl,-z,now -Wl,-z,pack-relative-relocs"
arch_ltoflags="-flto=auto"
arch_debug_cflags="-g"
arch_debug_cxxflags="$arch_debug_cflags"
