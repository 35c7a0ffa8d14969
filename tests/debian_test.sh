#!/bin/sh
# word packaged as a distribution would, with its own tools and no patch:
#
#   debian_test.sh native|arm64 cmake builddir version list
#
# The source archive (package_source of builddir), unpacked into a
# throw-away folder with a plain debian/ written here, whose rules are
# dh $@ --buildsystem=cmake and nothing else, built by dpkg-buildpackage as
# a normal user (nobody, where the test runs as root):
#
# native  -us -uc -b -Pnocheck
# arm64   the same, cross, -aarm64 -Pcross,nocheck: no emulator builds it
#
# and the package's word must print a word of the list, under qemu-aarch64
# for arm64. Skipped (77) where debhelper, the arm64 cross compiler or
# qemu-user is missing, or there is no source archive (not a checkout).
mode=$1 cmake=$2 build=$3 version=$4 list=$5
. "$(dirname "$0")/check.sh"

need() {
    command -v "$1" > /dev/null || { echo "SKIP: no $1 (apt-get install $2)"; exit 77; }
}
need dpkg-buildpackage dpkg-dev
need dh debhelper
case $mode in
native) options="-Pnocheck" emu="" arch=$(dpkg-architecture -qDEB_HOST_ARCH) ;;
arm64)
    need aarch64-linux-gnu-g++ g++-aarch64-linux-gnu
    need qemu-aarch64 qemu-user
    options="-aarm64 -Pcross,nocheck -J2" emu=qemu-aarch64 arch=arm64
    ;;
*) echo "usage: debian_test.sh native|arm64 cmake builddir version list"; exit 2 ;;
esac

if ! "$cmake" -E chdir "$build" cpack --config CPackSourceConfig.cmake -B "$tmp/src" > "$tmp/log" 2>&1; then
    grep -q "No source archive" "$tmp/log" && { echo "SKIP: no source archive here: $(grep 'No source archive' "$tmp/log")"; exit 77; }
    cat "$tmp/log"
    fail "package_source failed"
    exit 1
fi
mkdir "$tmp/pkg" && tar -xzf "$tmp/src/word-$version.tar.gz" -C "$tmp/pkg" || { fail "cannot unpack the source archive"; exit 1; }
d=$tmp/pkg/word-$version

# The plainest debian/ there is.
mkdir -p "$d/debian/source"
echo "3.0 (quilt)" > "$d/debian/source/format"
cat > "$d/debian/control" <<EOF
Source: word
Section: utils
Priority: optional
Maintainer: A Packager <packager@example.invalid>
Build-Depends: debhelper-compat (= 13), cmake, libgtest-dev <!nocheck>, groff-base <!nocheck>
Standards-Version: 4.6.2
Rules-Requires-Root: no

Package: word
Architecture: any
Depends: \${misc:Depends}, \${shlibs:Depends}
Description: print one English word chosen at random
 A test of the packaging of word.
EOF
cat > "$d/debian/changelog" <<EOF
word ($version-1) unstable; urgency=medium

  * Packaged for a test.

 -- A Packager <packager@example.invalid>  Thu, 17 Dec 2026 00:00:00 +0000
EOF
printf '#!/usr/bin/make -f\n%%:\n\tdh $@ --buildsystem=cmake\n' > "$d/debian/rules"
chmod +x "$d/debian/rules"

# As a normal user: nobody, where this runs as root; with the flags that
# dpkg-buildflags gives, as on Debian's builders, not those of whatever runs
# the suite, which debhelper would take instead, and for the host's compiler.
start=$(date +%s)
if ! (cd "$d" && unflag && as_user "$tmp/pkg" dpkg-buildpackage -us -uc -b $options) > "$tmp/build.log" 2>&1; then
    tail -n 60 "$tmp/build.log"
    fail "dpkg-buildpackage -us -uc -b $options failed"
    exit 1
fi
echo "dpkg-buildpackage -us -uc -b $options took $(($(date +%s) - start)) s"
# Every make of the build shares the jobs that dpkg-buildpackage gave.
grep -i 'jobserver unavailable' "$tmp/build.log" && fail "a make of the build had no jobserver"

deb=$tmp/pkg/word_$version-1_$arch.deb
[ -f "$deb" ] || { ls "$tmp/pkg"; fail "no $deb"; exit 1; }
same "the files of $deb" "$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | LC_ALL=C sort)" \
"./usr/bin/word
./usr/share/doc/word/changelog.Debian.gz
./usr/share/doc/word/changelog.gz
./usr/share/man/man1/word.1.gz"
dpkg-deb -x "$deb" "$tmp/root"
runs "$tmp/root/usr/bin/word" $emu
exit $bad
