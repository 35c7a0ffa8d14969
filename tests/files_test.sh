#!/bin/sh
# What is inside each release file that Release.make made, processor by
# processor:
#
#   files_test.sh MODE cmake srcdir builddir list version shipped ROWS -- VALUE...
#
# (release.sh says what the arguments are.)
#
# archive  each binary archive: its entries, modes, owners and times, and the
#          command in it, which runs on its processor and is the Debian
#          package's, whose architecture is the processor's
# arch     each Arch package: its entries, modes, owners and times, in their
#          order, .PKGINFO first; its fields, the PKGBUILD's; and the
#          command in it, which runs on its processor and is the Debian
#          package's, with the page, README and licences, as the .MTREE
#          in it lists them
# lintian  lintian --pedantic -I says nothing of any Debian package
# rpm      each RPM: its fields, files, changelog and times; installed into a
#          throw-away root, where its command runs, the Debian package's;
#          the source RPM: the source archive and its word.spec
# rpmlint  rpmlint reports nothing of any RPM, the source RPM and word.spec too, but what cmake/channels/rpm/rpmlint.toml
#          filters, each filter with its reason and each matching something
#
# rpm and rpmlint exit 77 (skipped) where rpm or rpmlint is missing or no RPM
# was made; arch where zstd is missing; lintian where lintian is missing or the list is not the shipped
# one.
. "$(dirname "$0")/release.sh"

case $mode in
archive)
    # Names, not numbers, would show where the archive keeps them.
    at=$(utc "$(package_time)")
    while read -r line; do
        row "$line"
        a=$out/$archive
        [ -f "$a" ] || { fail "no archive to look at: $a"; continue; }
        plain_gz "$a"
        same "$archive's contents, in their order" "$(TZ=UTC tar -tvzf "$a" --full-time | awk '{ print $1, $2, $4, $5, $6 }')" \
            "drwxr-xr-x 0/0 $at $bin/
drwxr-xr-x 0/0 $at $bin/LICENSES/
-rw-r--r-- 0/0 $at $bin/LICENSES/MIT.txt
-rw-r--r-- 0/0 $at $bin/LICENSES/Unlicense.txt
-rw-r--r-- 0/0 $at $bin/README.md
-rwxr-xr-x 0/0 $at $bin/word
-rw-r--r-- 0/0 $at $bin/word.1"
        tar -xzf "$a" -C "$tmp" || fail "tar cannot unpack $a"
        x=$tmp/$bin
        runs "$x/word" $emu
        same "the architecture of $deb" "$(dpkg-deb -f "$out/$deb" Architecture)" "$debian"
        debword "$out/$deb" "$tmp/debword"
        cmp -s "$x/word" "$tmp/debword" || fail "$bin's word is not that of $deb"
        readelf -SW "$x/word" | grep -qE '\] \.(symtab|comment) ' && fail "$bin's word is not stripped"
        for f in word.1:"$build/man/word.1" \
                 LICENSES/MIT.txt:"$src/LICENSES/MIT.txt" LICENSES/Unlicense.txt:"$src/LICENSES/Unlicense.txt"; do
            cmp -s "$x/${f%%:*}" "${f#*:}" || fail "$bin's ${f%%:*} is not ${f#*:}"
        done
        # The README is the project's, but for links to what the archive
        # does not hold, which are plain text there; every relative link it
        # keeps leads to a file in the archive.
        unlinked() { sed -E 's/\[([^]]*)\]\([^)]*\)/\1/g' "$1"; }
        same "$bin's README, links aside" "$(unlinked "$x/README.md")" "$(unlinked "$src/README.md")"
        grep -o '\]([^)]*)' "$x/README.md" | sed 's/^](//; s/)$//; s/#.*//' | grep -v -e '^$' -e '^[a-z]*:' |
            while read -r t; do [ -e "$x/$t" ] || echo "FAIL: $bin's README links to $t, which it does not hold"; done > "$tmp/links"
        [ -s "$tmp/links" ] && { cat "$tmp/links"; bad=1; }
        grep -q '](LICENSES/MIT.txt)' "$x/README.md" || fail "$bin's README lost its link to LICENSES/MIT.txt"
    done < "$tmp/rows"
    ;;
arch)
    command -v zstd > /dev/null || { echo "skipped: zstd is missing (apt-get install zstd)"; exit 77; }
    at=$(utc "$(package_time)")
    n=0
    while read -r line; do
        row "$line"
        [ -n "$pkg" ] || continue
        n=$((n + 1))
        p=$out/$pkg
        [ -f "$p" ] || { fail "no Arch package to look at: $p"; continue; }
        same "$pkg's contents, in their order" "$(TZ=UTC tar -I zstd -tvf "$p" --full-time | awk '{ print $1, $2, $4, $5, $6 }')" \
            "-rw-r--r-- root/root $at .PKGINFO
-rw-r--r-- root/root $at .MTREE
drwxr-xr-x root/root $at usr/
drwxr-xr-x root/root $at usr/bin/
-rwxr-xr-x root/root $at usr/bin/word
drwxr-xr-x root/root $at usr/share/
drwxr-xr-x root/root $at usr/share/doc/
drwxr-xr-x root/root $at usr/share/doc/word/
-rw-r--r-- root/root $at usr/share/doc/word/README.md
drwxr-xr-x root/root $at usr/share/licenses/
drwxr-xr-x root/root $at usr/share/licenses/word/
-rw-r--r-- root/root $at usr/share/licenses/word/MIT.txt
-rw-r--r-- root/root $at usr/share/licenses/word/Unlicense.txt
drwxr-xr-x root/root $at usr/share/man/
drwxr-xr-x root/root $at usr/share/man/man1/
-rw-r--r-- root/root $at usr/share/man/man1/word.1.gz"
        x=$tmp/$pacman
        mkdir "$x" && tar -I zstd -xf "$p" -C "$x" || { fail "tar cannot unpack $pkg"; continue; }
        same "$pkg's fields" "$(grep -v '^#' "$x/.PKGINFO")" "pkgname = word
pkgbase = word
pkgver = $version-$rel
pkgdesc = $(sed -n "s/^pkgdesc='\(.*\)'$/\1/p" "$build/PKGBUILD")
builddate = $(package_time)
packager = $(fact packager)
size = $(cat "$x/usr/bin/word" "$x/usr/share/man/man1/word.1.gz" "$x/usr/share/doc/word/README.md" "$x/usr/share/licenses/word/"* | wc -c)
arch = $pacman
license = MIT
license = Unlicense
makedepend = cmake
checkdepend = gtest
checkdepend = groff"
        runs "$x/usr/bin/word" $emu
        debword "$out/$deb" "$tmp/debword"
        cmp -s "$x/usr/bin/word" "$tmp/debword" || fail "$pkg's word is not that of $deb"
        gzip -dc "$x/usr/share/man/man1/word.1.gz" | cmp -s - "$build/man/word.1" || fail "$pkg's page is not the built one"
        for f in doc/word/README.md:README.md licenses/word/MIT.txt:LICENSES/MIT.txt licenses/word/Unlicense.txt:LICENSES/Unlicense.txt; do
            cmp -s "$x/usr/share/${f%%:*}" "$src/${f#*:}" || fail "$pkg's /usr/share/${f%%:*} is not the source's ${f#*:}"
        done
        # .MTREE: every file by its size and sha256, and every folder.
        gzip -dc "$x/.MTREE" > "$tmp/mtree" || { fail "$pkg's .MTREE is not gzipped"; continue; }
        for f in .PKGINFO usr/bin/word usr/share/man/man1/word.1.gz usr/share/doc/word/README.md \
                 usr/share/licenses/word/MIT.txt usr/share/licenses/word/Unlicense.txt; do
            grep -qE "^\./$f .*size=$(wc -c < "$x/$f") .*sha256digest=$(sha256sum < "$x/$f" | cut -c1-64)\$" "$tmp/mtree" ||
                fail "$pkg's .MTREE does not list its $f by its size and sha256"
        done
        same "the folders of $pkg's .MTREE" "$(grep -c ' type=dir$' "$tmp/mtree")" 9
        echo "looked at $pkg: its entries, fields, .MTREE, and word, which runs"
    done < "$tmp/rows"
    [ $n -gt 0 ] || { echo "skipped: no Arch package made here: no processor built here has an Arch port"; exit 77; }
    ;;
lintian)
    lintian_needed
    set --
    while read -r line; do
        row "$line"
        set -- "$@" "$out/$deb"
    done < "$tmp/rows"
    lintian_silent "$@"
    ;;
rpm)
    have_rpm
    # The changelog, Debian's turned into RPM's: a head from each trailer,
    # "- " for each item, its further lines kept indented.
    awk -v rel="$rel" '/^[a-z0-9]/ { v = $2; gsub(/[()]/, "", v); n = 0; next }
         /^ -- / { sub(/^ -- /, ""); who = $0; sub(/>  .*/, ">", who); when = $0; sub(/.*>  /, "", when)
                   cmd = "LC_ALL=C date -u -d \"" when "\" \"+%a %b %d %Y\""; cmd | getline day; close(cmd)
                   print "* " day " " who " - " v "-" rel; for (i = 1; i <= n; i++) print body[i]; print ""; next }
         /^  \* / { sub(/^  \* /, "- "); body[++n] = $0; next }
         /^  / { sub(/^  /, ""); body[++n] = $0 }' "$src/changelog" > "$tmp/changelog"
    t=$(package_time)
    while read -r line; do
        row "$line"
        # The row's own RPM, and the same files for each of its rpmalso, by
        # the manifest's names in the same order.
        set -- $rpmarch $rpmalso
        same "the RPMs of $debian" "$(echo $rpms | wc -w)" "$#"
        for rpm in $rpms; do
            rpmarch=${1:-none}
            [ $# = 0 ] || shift
            p=$out/$rpm
            [ -f "$p" ] || { fail "no RPM to look at: $p"; continue; }
            q() { rpm -qp --qf "$1" "$p" 2>/dev/null; }
            # URL is left out: there is no home page yet; and Group, which
            # the distributions no longer use (rpm then says Unspecified).
            for f in NAME=word VERSION=$version RELEASE=$rel ARCH=$rpmarch "LICENSE=MIT AND Unlicense" \
                     "SUMMARY=Print one random English word" GROUP=Unspecified \
                     "PACKAGER=word developers <dev@word.invalid>" BUILDHOST=reproducible "URL=(none)" \
                     "BUILDTIME=$t"; do
                same "$rpm's field ${f%%=*}" "$(q "%{${f%%=*}}")" "${f#*=}"
            done
            about=$(q '%{DESCRIPTION}')
            case $about in
                "word writes one English word, chosen at random"*) ;;
                *) fail "$rpm's description is not word's: $about" ;;
            esac
            if [ "$shipped" = ON ]; then
                case $(echo "$about" | tr -s ' \n' '  ') in
                    *"The $(grouped "$(wc -l < "$list")") words come from"*dwyl/english-words*/usr/share/doc/word/README.md*/usr/share/licenses/word/*) ;;
                    *) fail "$rpm's description does not give the list's count or tell where the words and licences are: $about" ;;
                esac
            fi
            same "$rpm's requirements besides rpm's own" "$(rpm -qp --requires "$p" | grep -v '^rpmlib(')" ""

            # Its files, with doc and licence flags; no folder that the system owns.
            same "$rpm's files" "$(q '[%{FILEMODES:perms} %{FILEUSERNAME}/%{FILEGROUPNAME} %{FILEMTIMES} %{FILEFLAGS:fflags} %{FILENAMES}\n]')" \
                "-rwxr-xr-x root/root $t  /usr/bin/word
drwxr-xr-x root/root $t  /usr/share/doc/word
-rw-r--r-- root/root $t d /usr/share/doc/word/README.md
drwxr-xr-x root/root $t  /usr/share/licenses/word
-rw-r--r-- root/root $t l /usr/share/licenses/word/MIT.txt
-rw-r--r-- root/root $t l /usr/share/licenses/word/Unlicense.txt
-rw-r--r-- root/root $t d /usr/share/man/man1/word.1.gz"

            rpm -qp --changelog "$p" > "$tmp/got" 2>/dev/null
            cmp -s "$tmp/got" "$tmp/changelog" || { fail "$rpm's changelog is not the project's"; diff "$tmp/got" "$tmp/changelog"; }

            # Installed into a throw-away root with a database of its own, it
            # runs on its processor, is the Debian package's command, verifies,
            # and goes again without a trace.
            root=$tmp/root
            rm -rf "$root" && mkdir -p "$root"
            r() { rpm --root "$root" --dbpath /db "$@"; }
            r --initdb && r -i --nodeps --ignorearch "$p" > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "rpm -i $rpm failed"; continue; }
            same "installed" "$(r -qa)" "${rpm%.rpm}"
            runs "$root/usr/bin/word" $emu
            debword "$out/$deb" "$tmp/debword"
            cmp -s "$root/usr/bin/word" "$tmp/debword" || fail "$rpm's word is not that of $deb"
            cmp -s "$root/usr/share/man/man1/word.1.gz" "$build/man/word.1.gz" || fail "$rpm's page is not the built one"
            r -V word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "rpm -V fails on the installed $rpm"; }
            r -e word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "rpm -e of $rpm failed"; }
            same "files left after rpm -e of $rpm" "$(cd "$root" && find usr -type f)" ""
        done
    done < "$tmp/rows"

    # The source RPM: the source archive, the release's own, and the
    # word.spec in it, which the binary RPMs were made by too.
    p=$out/$srpm
    if [ ! -f "$out/$srcball" ]; then
        unchecked "the source RPM: the release made no $srcball (not a checkout), and so no $srpm"
    elif [ ! -f "$p" ]; then
        fail "no source RPM beside $srcball"
    else
        same "the source RPM's files" "$(rpm -qlp "$p" 2> /dev/null)" "$srcball
word.spec"
        same "the source RPM's build time" "$(rpm -qp --qf '%{BUILDTIME}' "$p" 2> /dev/null)" "$t"
        if ! command -v cpio > /dev/null; then
            unchecked "what the source RPM holds: cpio is missing (apt-get install cpio)"
        else
            mkdir "$tmp/srpm" && (cd "$tmp/srpm" && rpm2cpio "$p" | cpio -idm --quiet) 2> "$tmp/err" ||
                { cat "$tmp/err"; fail "rpm2cpio cannot unpack the source RPM"; }
            cmp -s "$tmp/srpm/$srcball" "$out/$srcball" || fail "the source RPM's archive is not $srcball"
            tar -xzOf "$out/$srcball" "${srcball%.tar.gz}/word.spec" | cmp -s - "$tmp/srpm/word.spec" ||
                fail "the source RPM's word.spec is not that of $srcball"
            cmp -s "$tmp/srpm/word.spec" "$build/word.spec" || fail "the source's word.spec is not the one the build made"
        fi
    fi
    ;;
rpmlint)
    have_rpm rpmlint
    toml=$src/cmake/channels/rpm/rpmlint.toml
    # Every setting and filter has a comment of its own above it.
    bare=$(awk '/^[A-Za-z]/ && !/^Filters = \[$/ && prev !~ /^ *#/ { print NR ": " $0 }
                /^ +'"'"'/ && prev !~ /^ *#/ { print NR ": " $0 } { prev = $0 }' "$toml")
    [ -z "$bare" ] || fail "rpmlint settings without a comment that says why: $bare"
    # Each RPM clean; without the filters, each filter must match something
    # that rpmlint says of one of them.
    sed '/^Filters = \[$/,/^\]$/d' "$toml" > "$tmp/nofilters.toml"
    : > "$tmp/raw"
    lint() {
        rpmlint -c "$toml" "$1" > "$tmp/out" 2>&1 || fail "rpmlint ended with $? on $1"
        grep -E ': [EW]: |[1-9][0-9]* (errors|warnings)' "$tmp/out" && fail "rpmlint reports the above of $1"
        grep -q ' 0 errors, 0 warnings' "$tmp/out" || { cat "$tmp/out"; fail "rpmlint did not report 0 errors, 0 warnings of $1"; }
        rpmlint -c "$tmp/nofilters.toml" "$1" >> "$tmp/raw" 2>&1
    }
    while read -r line; do
        row "$line"
        for f in $rpms; do lint "$out/$f"; done
    done < "$tmp/rows"
    if [ -f "$out/$srpm" ]; then
        lint "$out/$srpm"
    else
        unchecked "the source RPM, which the release made none of (not a checkout)"
    fi
    lint "$src/word.spec"
    sed -n "s/^ *'\(.*\)',\$/\1/p" "$toml" > "$tmp/filters"
    [ -s "$tmp/filters" ] || fail "no filters read from $toml"
    # Only a plain static word makes rpmlint suggest a position-independent
    # one: where WORD_PROCESSORS leaves none of them, that filter has
    # nothing to match.
    grep -q ' link=static ' "$tmp/rows" || sed -i '/position-independent-executable-suggested/d' "$tmp/filters"
    while read -r f; do
        grep -qE -e "$f" "$tmp/raw" || fail "the filter '$f' matches nothing that rpmlint says"
    done < "$tmp/filters"
    ;;
*)
    echo "usage: files_test.sh archive|arch|lintian|rpm|rpmlint cmake srcdir builddir list version shipped ROWS -- VALUE..."
    exit 2
    ;;
esac

finish
