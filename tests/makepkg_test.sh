#!/bin/sh
# word built from its source as Arch Linux builds it, by the PKGBUILD in the
# source, with makepkg as a normal user (nobody, where the test runs as
# root):
#
#   makepkg_test.sh archive|aur cmake srcdir builddir list version shipped ROWS -- VALUE...
#
# (release.sh says what the arguments are.)
#
# archive  makepkg of the PKGBUILD of the release's source archive, taken
#          out of it as BUILDING.md says, into a folder with the archive,
#          under a makepkg.conf of Arch's own (its flags from flags.sh, LTO
#          and the debug package on); then the unit and command tests of
#          what it built, under those flags (check() would run the whole
#          suite, which takes far too long here). The package holds the
#          command, stripped and static, its page, the README and the
#          licences; the debug package holds the command's debug
#          information and its sources; and installed by pacman into a
#          throw-away root, its word runs (as root only; as another user it
#          is built and looked at, not installed); and the release's own
#          Arch package of this processor holds the same files and fields
# aur      the PKGBUILD of aur/ of the signed release that Release.repos
#          made, alone in a folder, downloading the release's source/ as
#          the host keeps it, served over HTTP: makepkg checks the archive
#          by its sum and by its signature, with the release's key in the
#          user's keyring, and builds the package; its --printsrcinfo is
#          aur/.SRCINFO; and it refuses the archive changed on the host,
#          and a signature by another key, whether the user has that key
#          or not, each with its own error
#
# It exits 77 (skipped) where makepkg, bsdtar, fakeroot or pacman is
# missing, the release made no source archive, or this machine is of no
# processor that the PKGBUILD names; aur too where gpg, curl or python3 is
# missing or Release.repos made no signed release (it does as root only).
# Debian's pacman has no database of the packages here, so makepkg is
# given --nodeps.
. "$(dirname "$0")/release.sh"
. "$(dirname "$0")/flags.sh"

for t in makepkg bsdtar fakeroot pacman; do
    command -v $t > /dev/null ||
        { echo "skipped: $t is missing (apt-get install makepkg pacman-package-manager libarchive-tools fakeroot)"; exit 77; }
done
[ -f "$out/$srcball" ] || { echo "skipped: the release made no $srcball (no checkout)"; exit 77; }
# Arch's name for this machine's processor, its row's pacman, which the
# PKGBUILD's arch is made of.
carch=$pacman
[ -n "$carch" ] || { echo "skipped: no Arch port runs on $debian, so the PKGBUILD names none for it"; exit 77; }
# Arch compresses its packages with zstd; makepkg takes gzip as well.
pkgext=.pkg.tar.gz
command -v zstd > /dev/null && pkgext=.pkg.tar.zst
# What makepkg takes from the environment over its makepkg.conf, and the
# folder of a user's own makepkg.conf, are the user's: none of them here.
unset PKGDEST SRCDEST SRCPKGDEST LOGDEST BUILDDIR PKGEXT SRCEXT GPGKEY PACKAGER CARCH XDG_CONFIG_HOME

# The user's folder, and home, as_user's; makepkg's in it, where the
# PKGBUILD and the archive are, and its build folder, under src/.
u=$tmp/user
d=$u/${srcball%.tar.gz}
b=$d/src/build
mkdir "$u"
jobs=$("$cmake" -P "$src/cmake/modules/jobs.cmake" 2>&1)
# makepkg's names of its packages: the release's Arch package's, with the
# compression it takes here, and of the debug package, after it.
made=$out/$(named arch "$debian")
pkg=${made##*/}
pkg=${pkg%.pkg.tar.*}$pkgext
debug=$(echo "$pkg" | sed 's/^word-/word-debug-/')

# Arch's makepkg.conf as it stands for x86_64 (Debian's sets no flags), its
# flags those of flags.sh; CHOST, which no CMake build reads, is this
# machine's triplet elsewhere, and MAKEFLAGS a job a core, as a user sets
# it. The download agents and version control clients are left out: the
# one source is the archive beside the PKGBUILD.
chost=$triplet
[ "$carch" = x86_64 ] && chost=x86_64-pc-linux-gnu
cat > "$u/makepkg.conf" <<EOF
CARCH="$carch"
CHOST="$chost"
CFLAGS="$arch_cflags"
CXXFLAGS="$arch_cxxflags"
LDFLAGS="$arch_ldflags"
LTOFLAGS="$arch_ltoflags"
MAKEFLAGS="-j$jobs"
DEBUG_CFLAGS="$arch_debugflags"
DEBUG_CXXFLAGS="$arch_debugflags"
BUILDENV=(!distcc color !ccache check !sign)
OPTIONS=(strip docs !libtool !staticlibs emptydirs zipman purge debug lto)
INTEGRITY_CHECK=(sha256)
STRIP_BINARIES="--strip-all"
STRIP_SHARED="--strip-unneeded"
STRIP_STATIC="--strip-debug"
MAN_DIRS=({usr{,/local}{,/share},opt/*}/{man,info})
DOC_DIRS=(usr/{,local/}{,share/}{doc,gtk-doc} opt/*/{doc,gtk-doc})
PURGE_TARGETS=(usr/{,share}/info/dir .packlist *.pod)
DBGSRCDIR="/usr/src/debug"
COMPRESSGZ=(gzip -c -f -n)
COMPRESSBZ2=(bzip2 -c -f)
COMPRESSXZ=(xz -c -z -)
COMPRESSZST=(zstd -c -T0 -)
COMPRESSLRZ=(lrzip -q)
COMPRESSLZO=(lzop -q)
COMPRESSZ=(compress -c -f)
COMPRESSLZ4=(lz4 -q)
COMPRESSLZ=(lzip -c -f)
PKGEXT='$pkgext'
SRCEXT='.src.tar.gz'
EOF

case $mode in
archive)
    cp "$out/$srcball" "$u/" && tar -xzf "$u/$srcball" -C "$u" "${srcball%.tar.gz}/PKGBUILD" ||
        { fail "$srcball holds no ${srcball%.tar.gz}/PKGBUILD"; exit 1; }
    cp "$u/$srcball" "$d/"
    (cd "$d" && as_user "$u" makepkg --config "$u/makepkg.conf" --nodeps --nocheck) < /dev/null > "$tmp/log" 2>&1 ||
        { tail -n 60 "$tmp/log"; fail "makepkg failed"; exit 1; }
    [ -f "$d/$pkg" ] || { ls "$d"; fail "makepkg made no $pkg"; exit 1; }
    echo "makepkg: $(cd "$d" && ls -- *"$pkgext" | paste -sd' ')"

    # What makepkg gave the build: the flags of makepkg.conf, LTO and the
    # debug information among them.
    for f in CMAKE_C_FLAGS:"$arch_cflags" CMAKE_CXX_FLAGS:"$arch_cxxflags" CMAKE_EXE_LINKER_FLAGS:"$arch_ldflags"; do
        given=$(sed -n "s/^${f%%:*}:STRING=//p" "$b/CMakeCache.txt")
        for want in "${f#*:}" "$arch_ltoflags"; do
            case " $given " in
                *" $want "*) ;;
                *) fail "the build's ${f%%:*} lack Arch's $want: $given" ;;
            esac
        done
    done
    grep -q "^CMAKE_CXX_FLAGS:STRING=.* $arch_debugflags " "$b/CMakeCache.txt" ||
        fail "the build's CMAKE_CXX_FLAGS lack Arch's $arch_debugflags"
    echo "looked at makepkg's build: its flags, against Arch's with $arch_ltoflags and $arch_debugflags"

    # The tests of the command and its format, of what makepkg built.
    as_user "$u" ctest --test-dir "$b" -L 'unit|command' --output-on-failure -j"$jobs" < /dev/null > "$tmp/log" 2>&1 ||
        { grep -vE '^ +Start |  Passed ' "$tmp/log"; fail "ctest -L 'unit|command' of makepkg's build failed"; }
    if grep -qE '^100% tests passed, 0 tests failed out of [1-9]' "$tmp/log"; then
        echo "ctest -L 'unit|command' of makepkg's build: $(grep -E '^100% tests passed' "$tmp/log")"
    else
        grep -vE '^ +Start |  Passed ' "$tmp/log"
        fail "ctest -L 'unit|command' of makepkg's build ran no tests, or did not say that all passed"
    fi

    same "the files of $pkg" "$(bsdtar -tvf "$d/$pkg" | awk '{ print $1, $3 "/" $4, $NF }' | sort -k3)" \
        "-rw-r--r-- root/root .BUILDINFO
-rw-r--r-- root/root .MTREE
-rw-r--r-- root/root .PKGINFO
drwxr-xr-x root/root usr/
drwxr-xr-x root/root usr/bin/
-rwxr-xr-x root/root usr/bin/word
drwxr-xr-x root/root usr/share/
drwxr-xr-x root/root usr/share/doc/
drwxr-xr-x root/root usr/share/doc/word/
-rw-r--r-- root/root usr/share/doc/word/README.md
drwxr-xr-x root/root usr/share/licenses/
drwxr-xr-x root/root usr/share/licenses/word/
-rw-r--r-- root/root usr/share/licenses/word/MIT.txt
-rw-r--r-- root/root usr/share/licenses/word/Unlicense.txt
drwxr-xr-x root/root usr/share/man/
drwxr-xr-x root/root usr/share/man/man1/
-rw-r--r-- root/root usr/share/man/man1/word.1.gz"
    same "the fields of $pkg" \
        "$(bsdtar -xOf "$d/$pkg" .PKGINFO | grep -E '^(pkgname|pkgver|arch|license|depend) = ')" \
        "pkgname = word
pkgver = $version-$rel
arch = $carch
license = MIT
license = Unlicense"
    # The release's own Arch package of this processor, which the release
    # makes from the same PKGBUILD, holds what makepkg's does, .BUILDINFO
    # aside, with the same fields.
    if [ ! -f "$made" ]; then
        unchecked "the release's own Arch package against makepkg's: the release made no ${made##*/} (zstd is missing)"
    else
        same "the entries of the release's ${made##*/}" "$(bsdtar -tvf "$made" | awk '{ print $1, $3 "/" $4, $NF }' | sort -k3)" \
            "$(bsdtar -tvf "$d/$pkg" | awk '{ print $1, $3 "/" $4, $NF }' | grep -v ' \.BUILDINFO$' | sort -k3)"
        fields='^(pkgname|pkgbase|pkgver|pkgdesc|arch|license|depend|makedepend|checkdepend) = '
        same "the fields of the release's ${made##*/}" "$(bsdtar -xOf "$made" .PKGINFO | grep -E "$fields")" \
            "$(bsdtar -xOf "$d/$pkg" .PKGINFO | grep -E "$fields")"
    fi
    x=$tmp/x
    mkdir "$x" && bsdtar -xf "$d/$pkg" -C "$x" || fail "bsdtar cannot unpack $pkg"
    for f in usr/share/doc/word/README.md:README.md usr/share/licenses/word/MIT.txt:LICENSES/MIT.txt \
             usr/share/licenses/word/Unlicense.txt:LICENSES/Unlicense.txt; do
        cmp -s "$x/${f%%:*}" "$src/${f#*:}" || fail "$pkg's /${f%%:*} is not the source's ${f#*:}"
    done
    gzip -dc "$x/usr/share/man/man1/word.1.gz" | cmp -s - "$build/man/word.1" || fail "$pkg's page is not the built one"
    exe=$x/usr/bin/word
    runs "$exe"
    readelf -lW "$exe" | grep -q INTERP && fail "$pkg's word asks for a program interpreter"
    readelf -dW "$exe" | grep -q NEEDED && fail "$pkg's word needs a shared library"
    readelf -SW "$exe" | grep -qE '\] \.(symtab|debug_[a-z]+) ' && fail "$pkg's word is not stripped"
    echo "looked at $pkg: its files and fields, README, licences and page, and whether its word is stripped, static and runs"

    # The debug package: the command's debug information, and its sources,
    # which Debian's makepkg puts under /usr/src/debug/ itself and Arch's
    # under /usr/src/debug/word/ (where its debug information says).
    if [ ! -f "$d/$debug" ]; then
        fail "makepkg made no $debug"
    else
        bsdtar -tf "$d/$debug" > "$tmp/debug"
        grep -qxF usr/lib/debug/usr/bin/word.debug "$tmp/debug" || fail "$debug holds no usr/lib/debug/usr/bin/word.debug"
        for f in main.cpp pick.h liststream/read.cpp liststream/entries.cpp; do
            grep -qxE "usr/src/debug/(word/)?${srcball%.tar.gz}/$f" "$tmp/debug" || fail "$debug holds no source $f"
        done
        echo "looked at $debug: the command's debug information and its sources"
    fi

    if [ "$(id -u)" != 0 ]; then
        unchecked "the package installed by pacman: pacman installs into a throw-away root as root only"
    else
        # A root of its own for pacman: its configuration, database, cache,
        # keyring, hooks and log, so that it reads and writes nothing of
        # this machine's. The package is not signed, which Arch's
        # LocalFileSigLevel allows.
        r=$tmp/root
        mkdir -p "$r/etc/pacman.d/gnupg" "$r/etc/pacman.d/hooks" "$r/var/lib/pacman" "$r/var/cache/pacman/pkg" "$r/var/log"
        printf '[options]\nArchitecture = auto\nSigLevel = Required DatabaseOptional\nLocalFileSigLevel = Optional\n' \
            > "$r/etc/pacman.conf"
        inroot() {
            pacman --config "$r/etc/pacman.conf" --root "$r" --dbpath "$r/var/lib/pacman" --cachedir "$r/var/cache/pacman/pkg" \
                --gpgdir "$r/etc/pacman.d/gnupg" --hookdir "$r/etc/pacman.d/hooks" --logfile "$r/var/log/pacman.log" "$@"
        }
        inroot -U --noconfirm "$d/$pkg" < /dev/null > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "pacman -U of $pkg failed"; }
        same "installed" "$(inroot -Q word 2>&1)" "word $version-$rel"
        runs "$r/usr/bin/word"
        echo "pacman -U: installed into a throw-away root, where its word ran"
    fi
    ;;
aur)
    . "$(dirname "$0")/clients.sh"
    for t in gpg:gnupg curl:curl /usr/bin/python3:python3; do
        command -v "${t%%:*}" > /dev/null || { echo "skipped: ${t%%:*} is missing (apt-get install ${t#*:})"; exit 77; }
    done
    s=$fix/signed
    [ -d "$s" ] && [ -s "$fix/key" ] ||
        { echo "skipped: Release.repos made no signed release into $fix (it makes one as root only, with gpg)"; exit 77; }
    a=$s/$(named aur) sources=$(named sources) sig=$(named source.sig)
    [ -f "$a/PKGBUILD" ] && [ -f "$a/.SRCINFO" ] || { ls -A "$s" "$a"; fail "the signed release has no $(named aur)/PKGBUILD and .SRCINFO"; exit 1; }
    [ -f "$s/$sources/$srcball" ] && [ -f "$s/$sources/$sig" ] || { fail "the signed release has no $sources/$srcball and $sig"; exit 1; }
    # The other key of keys, which signs what makepkg must refuse.
    keys
    # The host: the release's source/ as the publish puts it, served over
    # HTTP on a port that the server picks and says; stopped on exit.
    h=$tmp/host
    mkdir "$h" && cp -R "$s/$sources" "$h/$sources" || { fail "could not copy $sources/ to the host"; exit 1; }
    /usr/bin/python3 -u -m http.server --bind 127.0.0.1 --directory "$h" 0 > "$tmp/server" 2>&1 &
    server=$!
    trap 'kill "$server" 2> /dev/null
          [ -d "$u/.gnupg" ] && as_user "$u" env GNUPGHOME="$u/.gnupg" gpgconf --kill all 2> /dev/null
          for g in "$HOME/.gnupg" "$tmp/gnupg" "$tmp/other"; do
              [ -d "$g" ] && GNUPGHOME=$g gpgconf --kill all
          done 2> /dev/null; rm -rf "$tmp"' EXIT
    port=""
    for i in $(seq 100); do
        port=$(sed -n 's/^Serving HTTP on 127\.0\.0\.1 port \([0-9]*\) .*/\1/p' "$tmp/server")
        [ -n "$port" ] || ! kill -0 "$server" 2> /dev/null && break
        sleep 0.1
    done
    [ -n "$port" ] || { cat "$tmp/server"; fail "python3 -m http.server did not say its port"; exit 1; }
    # The release was made for the host file://$host/ (clients.sh): its
    # PKGBUILD's addresses are there, and are changed to the server's, so
    # that makepkg downloads the two over HTTP, as from the project's host.
    from=file://$host/$sources/ to=http://127.0.0.1:$port/$sources/
    grep -q "^source=(\"$from" "$a/PKGBUILD" || { grep '^source=' "$a/PKGBUILD"; fail "aur/PKGBUILD's source is not at $from"; exit 1; }
    awk -v from="$from" -v to="$to" '{ while ((i = index($0, from)) > 0) $0 = substr($0, 1, i - 1) to substr($0, i + length(from)); print }' \
        "$a/PKGBUILD" > "$tmp/PKGBUILD"
    grep -qF "$from" "$tmp/PKGBUILD" && fail "the PKGBUILD still downloads from $from"
    # makepkg downloads with Arch's own agent for http.
    echo "DLAGENTS=('http::/usr/bin/curl -gqb \"\" -fLC - --retry 3 --retry-delay 3 -o %o %u')" >> "$u/makepkg.conf"
    # The user's keyring, with the release's key taken in from its file.
    mkdir -m 700 "$u/.gnupg"
    as_user "$u" env GNUPGHOME="$u/.gnupg" gpg --batch --import "$s/$signkey" > "$tmp/log" 2>&1 ||
        { cat "$tmp/log"; fail "gpg cannot import $signkey"; exit 1; }

    # pkgbuild_in DIR: the folder DIR of the user's, made anew with the
    # PKGBUILD of the server alone in it. mkpkg DIR ARGS...: makepkg ARGS
    # there, as the user, its output in $tmp/log.
    pkgbuild_in() { rm -rf "$u/$1" && mkdir "$u/$1" && cp "$tmp/PKGBUILD" "$u/$1/"; }
    mkpkg() {
        dir=$u/$1
        shift
        (cd "$dir" && as_user "$u" env GNUPGHOME="$u/.gnupg" makepkg --config "$u/makepkg.conf" --nocolor "$@") < /dev/null > "$tmp/log" 2>&1
    }
    # checked HEADING: what makepkg said of each file under its line ==> HEADING.
    checked() { awk -v h="==> $1" '$0 == h { f = 1; next } /^==> / { f = 0 } f && /^    / { sub(/^ +/, ""); print }' "$tmp/log"; }

    pkgbuild_in verified
    mkpkg verified --verifysource || { cat "$tmp/log"; fail "makepkg --verifysource of aur/PKGBUILD failed"; }
    same "makepkg's check of the sums" "$(checked 'Validating source files with sha256sums...')" "$srcball ... Passed
$sig ... Skipped"
    same "makepkg's check of the signatures" "$(checked 'Verifying source file signatures with gpg...')" "$srcball ... Passed"
    grep -q "\"GET /$sources/$sig HTTP" "$tmp/server" || { cat "$tmp/server"; fail "makepkg did not download $sig from the server"; }
    echo "makepkg --verifysource, from the server: $(checked 'Validating source files with sha256sums...' | head -n1) (sha256), $(checked 'Verifying source file signatures with gpg...') (gpg)"

    # What the AUR reads of it, as makepkg prints it of the release's own.
    mkdir "$u/srcinfo" && cp "$a/PKGBUILD" "$u/srcinfo/"
    mkpkg srcinfo --printsrcinfo || { cat "$tmp/log"; fail "makepkg --printsrcinfo failed"; }
    cmp -s "$tmp/log" "$a/.SRCINFO" || { diff "$tmp/log" "$a/.SRCINFO"; fail "aur/.SRCINFO is not what makepkg --printsrcinfo prints"; }
    echo "aur/.SRCINFO is makepkg --printsrcinfo's, $(wc -l < "$a/.SRCINFO") lines"

    # The package, built of what it downloaded and checked.
    mkpkg verified --nodeps --nocheck || { tail -n 60 "$tmp/log"; fail "makepkg of aur/PKGBUILD failed"; }
    if [ ! -f "$u/verified/$pkg" ]; then
        ls "$u/verified"; fail "makepkg of aur/PKGBUILD made no $pkg"
    else
        same "the fields of $pkg" \
            "$(bsdtar -xOf "$u/verified/$pkg" .PKGINFO | grep -E '^(pkgname|pkgver|arch|license|depend) = ')" \
            "pkgname = word
pkgver = $version-$rel
arch = $carch
license = MIT
license = Unlicense"
        x=$tmp/x
        mkdir "$x" && bsdtar -xf "$u/verified/$pkg" -C "$x" usr/bin/word || fail "bsdtar cannot unpack $pkg"
        runs "$x/usr/bin/word"
        echo "makepkg of aur/PKGBUILD: $pkg, whose word runs"
    fi

    # What makepkg must refuse, each on the host in place of source/, the
    # release's with CHANGE made in it: WHAT|ERROR|LINE|CHANGE, makepkg's
    # error and what it says of the file that it refuses. The other key's
    # public part goes into the user's keyring last: validpgpkeys must
    # refuse it still.
    n=0
    while IFS='|' read -r what says line change; do
        n=$((n + 1))
        rm -rf "${h:?}/$sources" && cp -R "$s/$sources" "$h/$sources" || { fail "could not put $sources/ on the host"; continue; }
        (cd "$h/$sources" && eval "$change") < /dev/null > "$tmp/change" 2>&1 || { cat "$tmp/change"; fail "could not make $what"; continue; }
        pkgbuild_in refused-$n
        if mkpkg refused-$n --verifysource; then
            fail "makepkg took $what"
        elif ! grep -qxF "==> ERROR: $says" "$tmp/log" || ! grep -qxF "    $line" "$tmp/log"; then
            cat "$tmp/log"
            fail "makepkg refused $what, but did not say \"$says\" and \"$line\""
        else
            echo "makepkg --verifysource of $what: $line; $says"
        fi
    done <<EOF2
an archive changed on the host|One or more files did not pass the validity check!|$srcball ... FAILED|printf x | dd of=$srcball bs=1 seek=1000 conv=notrunc
a signature by a key that the user has not|One or more PGP signatures could not be verified!|$srcball ... FAILED (unknown public key $(echo "$other" | tail -c 17))|GNUPGHOME=$tmp/other gpg --batch --yes --local-user $other --detach-sign -o $sig $srcball
a signature by a key that the user has, which validpgpkeys does not name|One or more PGP signatures could not be verified!|$srcball ... FAILED (invalid public key $other)|GNUPGHOME=$tmp/other gpg --batch --yes --local-user $other --detach-sign -o $sig $srcball && as_user "$u" env GNUPGHOME="$u/.gnupg" gpg --batch --import "$tmp/other.pub"
EOF2
    ;;
*)
    echo "usage: makepkg_test.sh archive|aur cmake srcdir builddir list version shipped ROWS -- VALUE..."
    exit 2
    ;;
esac

finish
