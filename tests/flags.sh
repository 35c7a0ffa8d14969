# The flags that distributions build their packages with, in one place for
# the tests that build as they do; sourced. As the packaging of each gives
# them to a build:
#
#   arch_cflags, arch_cxxflags, arch_ldflags, arch_ltoflags, arch_debugflags
#                        Arch's makepkg.conf
#   distro_flags NAME    exports CFLAGS, CXXFLAGS and LDFLAGS as NAME's
#                        packaging does: arch (makepkg, with its lto and
#                        debug options), arch6 (the same, as pacman 6.0's
#                        makepkg.conf had them, the makepkg that Debian has:
#                        -Wp,-D_FORTIFY_SOURCE=2, no frame pointers), fedora
#                        (%set_build_flags, less the gcc driver files of its
#                        redhat-rpm-config and the package note, which only
#                        Fedora has, and -Wno-complain-wrong-lang, which only
#                        gcc 14 knows) or debian (dpkg-buildflags, CPPFLAGS added to
#                        CFLAGS and CXXFLAGS, as debhelper gives them to cmake)
#
# Arch's and Fedora's are those of x86-64; elsewhere their flags for x86
# alone are left out.
if [ "$(uname -m)" = x86_64 ]; then
    x86="-march=x86-64 -mtune=generic"
    cet="-fcf-protection -fno-omit-frame-pointer -mno-omit-leaf-frame-pointer"
else
    x86="" cet="-fno-omit-frame-pointer"
fi
arch_cflags="$x86 -O2 -pipe -fno-plt -fexceptions -Wp,-D_FORTIFY_SOURCE=3 -Wformat -Werror=format-security -fstack-clash-protection $cet"
arch_cxxflags="$arch_cflags -Wp,-D_GLIBCXX_ASSERTIONS"
arch_ldflags="-Wl,-O1 -Wl,--sort-common -Wl,--as-needed -Wl,-z,relro -Wl,-z,now -Wl,-z,pack-relative-relocs"
arch_ltoflags="-flto=auto"
arch_debugflags="-g"
arch6_cflags="$x86 -O2 -pipe -fno-plt -fexceptions -Wp,-D_FORTIFY_SOURCE=2 -Wformat -Werror=format-security -fstack-clash-protection${x86:+ -fcf-protection}"
arch6_ldflags="-Wl,-O1,--sort-common,--as-needed,-z,relro,-z,now"
fedora_optflags="-O2 -flto=auto -ffat-lto-objects -fexceptions -g -grecord-gcc-switches -pipe -Wall -Werror=format-security -Wp,-U_FORTIFY_SOURCE,-D_FORTIFY_SOURCE=3 -Wp,-D_GLIBCXX_ASSERTIONS -fstack-protector-strong ${x86:+-m64 $x86} -fasynchronous-unwind-tables -fstack-clash-protection $cet"
fedora_ldflags="-Wl,-z,relro -Wl,--as-needed -Wl,-z,pack-relative-relocs -Wl,-z,now -Wl,--build-id=sha1 -flto=auto"

distro_flags() {
    case $1 in
    arch)
        CFLAGS="$arch_cflags $arch_ltoflags $arch_debugflags"
        CXXFLAGS="$arch_cxxflags $arch_ltoflags $arch_debugflags"
        LDFLAGS="$arch_ldflags $arch_ltoflags"
        ;;
    arch6)
        CFLAGS="$arch6_cflags $arch_ltoflags $arch_debugflags"
        CXXFLAGS="$arch6_cflags -Wp,-D_GLIBCXX_ASSERTIONS $arch_ltoflags $arch_debugflags"
        LDFLAGS="$arch6_ldflags $arch_ltoflags"
        ;;
    fedora)
        CFLAGS=$fedora_optflags CXXFLAGS=$fedora_optflags LDFLAGS=$fedora_ldflags
        ;;
    debian)
        eval "$(dpkg-buildflags --export=sh)"
        CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"
        ;;
    *)
        echo "distro_flags: no flags of $1" >&2
        return 2
        ;;
    esac
    export CFLAGS CXXFLAGS LDFLAGS
}
