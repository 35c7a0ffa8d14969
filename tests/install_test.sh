#!/bin/sh
# Installing word: with cmake --install into a prefix, or as the Debian
# package that cpack makes, looked at without installing it: taken apart with
# dpkg-deb, run, and judged by lintian.
#
#   install_test.sh install|nothing|foreign|make|deb|lintian|package_source cmake cpack debian srcdir builddir list version shipped
#
# nothing installs from a build folder that is configured but not built:
# nothing may be installed, and it must say what to build. foreign installs
# the package's component into a prefix whose folders are there already,
# with modes of their own: they must keep them.
#
# make builds the package into builddir/test-package; deb and lintian look at
# it there. lintian exits 77 (skipped) where lintian is missing, and for the
# package of a list other than the shipped one. package_source makes the
# source archive with make package_source, which must be the release's of
# builddir/test-release, and nothing more (skipped, 77, where the release
# has none: not a checkout).
set -u
mode=$1 cmake=$2 cpack=$3 arch=$4 src=$5 build=$6 list=$7 version=$8 shipped=$9
. "$(dirname "$0")/check.sh"
pkg=$build/test-package
deb=$pkg/$(named deb "$arch")

# paragraph FILES < COPYRIGHT: the paragraph of those Files; with FILES
# empty, the first.
paragraph() {
    awk -v files="$1" 'BEGIN { RS = ""; FS = "\n" }
        files == "" { print; exit }
        { for (i = 1; i <= NF; i++) if ($i == "Files: " files) { print; exit } }'
}

# licence NAME < COPYRIGHT: the stand-alone paragraph of licence NAME.
licence() {
    awk -v name="$1" 'BEGIN { RS = ""; FS = "\n" } $1 == "License: " name { print; exit }'
}

# text NAME < PARAGRAPH: the text of field NAME, its lines after the first,
# as it was before the format indented it.
text() {
    awk -v name="$1" '/^[^ ]/ { on = index($0, name ":") == 1; next } on' | sed 's/^ //; s/^\.$//'
}

# stamps DEB: the time of every member of the package and of its two archives,
# in UTC.
stamps() {
    off=8 end=$(stat -c %s "$1")
    while [ "$off" -lt "$end" ]; do
        h=$(dd if="$1" bs=1 skip="$off" count=60 2>/dev/null)
        date -u -d "@$(echo "$h" | cut -c17-28 | tr -d ' ')" '+%F %T'
        size=$(echo "$h" | cut -c49-58 | tr -d ' ')
        off=$((off + 60 + size + size % 2))
    done
    { dpkg-deb --fsys-tarfile "$1" && dpkg-deb --ctrl-tarfile "$1"; } | TZ=UTC tar -tv --full-time |
        awk '{ print $4, $5 }'
}

case $mode in
install)
    "$cmake" --install "$build" --prefix "$tmp/p" > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "cmake --install failed"; }
    same "installed files" "$(cd "$tmp/p" && find . ! -type d | sort)" \
        "./bin/word
./share/man/man1/word.1"
    [ -x "$tmp/p/bin/word" ] || fail "bin/word is not executable"
    runs "$tmp/p/bin/word"
    cmp -s "$tmp/p/share/man/man1/word.1" "$build/man/word.1" || fail "the installed page is not the built one"
    ;;
nothing)
    "$cmake" -S "$src" -B "$tmp/b" -DBUILD_TESTING=OFF -DWORDLIST="$list" > "$tmp/log" 2>&1 ||
        { cat "$tmp/log"; fail "configuring failed"; }
    "$cmake" --install "$tmp/b" --prefix "$tmp/p" > "$tmp/log" 2>&1 && fail "cmake --install of nothing built succeeded"
    tr -s ' \n' '  ' < "$tmp/log" |
        grep -q "Nothing installed: .* is not built yet; build it first with: cmake --build '$tmp/b' --target word" ||
        { cat "$tmp/log"; fail "cmake --install did not say what to build first"; }
    [ -e "$tmp/p" ] && fail "cmake --install of nothing built installed: $(cd "$tmp/p" && find .)"
    ;;
foreign)
    # share is private and bin shared with a group, setgid: the package
    # owns neither. What it makes, it makes rwxr-xr-x under any umask.
    mkdir -p "$tmp/p/share" "$tmp/p/bin"
    chmod 0700 "$tmp/p/share" && chmod 2775 "$tmp/p/bin" && chmod 0750 "$tmp/p"
    (umask 077 && "$cmake" --install "$build" --component deb --prefix "$tmp/p") > "$tmp/log" 2>&1 ||
        { cat "$tmp/log"; fail "cmake --install --component deb failed"; }
    same "modes of the folders" "$(cd "$tmp/p" && find . -type d -printf '%m %p\n' | sort -k2)" \
        "750 .
2775 ./bin
700 ./share
755 ./share/doc
755 ./share/doc/word
755 ./share/lintian
755 ./share/lintian/overrides
755 ./share/man
755 ./share/man/man1"
    ;;
make)
    rm -rf "$pkg"
    "$cpack" -G DEB -B "$pkg" --config "$build/CPackConfig.cmake" > "$tmp/log" 2>&1 ||
        { cat "$tmp/log"; fail "cpack failed"; }
    same "packages made" "$(cd "$pkg" && ls *.deb)" "${deb##*/}"
    ;;
deb)
    [ -f "$deb" ] || { echo "no package to look at: $deb"; exit 1; }

    for f in "Package word" "Version $version" "Architecture $arch" "Section utils" "Priority optional" \
             "Maintainer $(fact packager)"; do
        same "field ${f%% *}" "$(dpkg-deb -f "$deb" "${f%% *}")" "${f#* }"
    done
    for f in Depends Pre-Depends Recommends; do
        same "field $f" "$(dpkg-deb -f "$deb" $f)" ""
    done
    about=$(dpkg-deb -f "$deb" Description)
    same "summary" "$(echo "$about" | head -n1)" "$(fact summary)"
    if [ "$shipped" = ON ]; then
        case $(echo "$about" | tr -s ' \n' '  ') in
            *"The $(grouped "$(wc -l < "$list")") words come from"*dwyl/english-words*/usr/share/doc/word/copyright*) ;;
            *) fail "the description does not give the count of the list or tell where the words come from: $about" ;;
        esac
    fi

    same "package contents" "$(dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' | sort -k3)" \
        "drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/word
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/word/
-rw-r--r-- root/root ./usr/share/doc/word/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/word/copyright
drwxr-xr-x root/root ./usr/share/lintian/
drwxr-xr-x root/root ./usr/share/lintian/overrides/
-rw-r--r-- root/root ./usr/share/lintian/overrides/word
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/word.1.gz"

    dpkg-deb -x "$deb" "$tmp/x" && dpkg-deb -e "$deb" "$tmp/control" || fail "dpkg-deb cannot take it apart"
    (cd "$tmp/x" && md5sum -c --quiet "$tmp/control/md5sums") || fail "md5sums do not match the files"
    same "files in md5sums" "$(awk '{ print $2 }' "$tmp/control/md5sums" | sort)" \
        "usr/bin/word
usr/share/doc/word/changelog.gz
usr/share/doc/word/copyright
usr/share/lintian/overrides/word
usr/share/man/man1/word.1.gz"

    exe=$tmp/x/usr/bin/word
    runs "$exe"
    readelf -lW "$exe" | grep -q INTERP && fail "/usr/bin/word asks for a program interpreter"
    readelf -dW "$exe" | grep -q NEEDED && fail "/usr/bin/word needs a shared library"
    sections=$(readelf -SW "$exe" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\) .*/\1/p')
    for s in .comment .symtab; do
        echo "$sections" | grep -qxF -e "$s" && fail "/usr/bin/word keeps its $s section"
    done
    cmp -s "$tmp/x/usr/share/man/man1/word.1.gz" "$build/man/word.1.gz" || fail "the packaged page is not the built one"

    doc=$tmp/x/usr/share/doc/word
    gzip -dc "$doc/changelog.gz" | cmp -s - "$src/changelog" || fail "changelog.gz does not hold the changelog"
    plain_gz "$doc/changelog.gz"
    case $(gzip -dc "$doc/changelog.gz" | head -n1) in
        "word ($(dpkg-deb -f "$deb" Version)) "*) ;;
        *) fail "the changelog's latest entry is not of the package's version" ;;
    esac

    # The copyright, in Debian's machine-readable format: paragraphs of
    # fields, the first saying the format, a field's text going on in
    # indented lines.
    copyright=$doc/copyright
    same "copyright format" "$(head -n1 "$copyright")" \
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
    odd=$(grep -nvE '^([A-Z][A-Za-z-]*:( .*)?| .+|)$' "$copyright") && fail "copyright lines of no known kind: $odd"
    same "what the copyright covers" "$(grep -E '^(Files|Copyright|License):' "$copyright")" \
        "Files: *
Copyright: 2026 The word authors
License: Expat
Files: wordlist/words.txt
Copyright: the authors of dwyl/english-words, who dedicate it to the public domain
License: Unlicense
License: Expat
License: Unlicense"
    paragraph '' < "$copyright" | text Comment | grep -q "^The words built into /usr/bin/word are those of " ||
        fail "the copyright does not say where the built-in words are described"
    # The Files paragraphs are those of .reuse/dep5, MIT under Debian's name;
    # each licence's text is that of its file in LICENSES/.
    for f in '*' wordlist/words.txt; do
        paragraph "$f" < "$src/.reuse/dep5" | sed 's/^License: MIT$/License: Expat/' > "$tmp/want"
        paragraph "$f" < "$copyright" | cmp -s - "$tmp/want" ||
            fail "the copyright's paragraph of Files: $f is not that of .reuse/dep5"
    done
    for l in Expat:MIT Unlicense:Unlicense; do
        licence "${l%%:*}" < "$copyright" | text License | cmp -s - "$src/LICENSES/${l#*:}.txt" ||
            fail "the copyright's text of License: ${l%%:*} is not LICENSES/${l#*:}.txt"
    done

    # Each override has a comment that says why.
    overrides=$tmp/x/usr/share/lintian/overrides/word
    odd=$(grep -nvE '^(# .+|word: [a-z0-9-]+( .*)?)$' "$overrides") && fail "overrides lines of no known kind: $odd"
    bare=$(awk '/^word: / && !(prev ~ /^#/) { print NR ": " $0 } { prev = $0 }' "$overrides")
    [ -z "$bare" ] || fail "overrides without a comment that says why: $bare"

    # One time for everything in the package, the archives as their files:
    # SOURCE_DATE_EPOCH where set, else the time of the checkout's commit.
    ar p "$deb" control.tar.gz > "$tmp/control.tar.gz" && plain_gz "$tmp/control.tar.gz"
    when=$(stamps "$deb" | sort -u)
    [ "$(echo "$when" | wc -l)" = 1 ] || fail "the package holds more than one time: $when"
    epoch=${SOURCE_DATE_EPOCH:-}
    if [ -z "$epoch" ] && checkout; then
        epoch=$(git -C "$src" log -1 --format=%ct)
    fi
    [ -z "$epoch" ] || same "the package's time and the one wanted" "$when" "$(date -u -d "@$epoch" '+%F %T')"
    ;;
package_source)
    srcball=$(named source)
    # make package_source makes the release's source archive, and beside
    # it only cpack's note of what it packed: none of the build folder, no
    # copy of the source tree.
    if ! checkout || [ ! -f "$build/test-release/$srcball" ]; then
        echo "skipped: $src is not a git checkout, so there is no source archive"
        exit 77
    fi
    "$cmake" -E chdir "$build" cpack --config CPackSourceConfig.cmake -B "$tmp/ps" > "$tmp/log" 2>&1 ||
        { cat "$tmp/log"; fail "cpack --config CPackSourceConfig.cmake failed"; }
    same "what package_source made" "$(cd "$tmp/ps" && find . -type f | grep -v '^./_CPack_Packages/[^/]*/External/[^/]*\.json$' | LC_ALL=C sort)" \
        "./word-$version-source.json
./$srcball"
    [ "$(du -sk "$tmp/ps" | cut -f1)" -lt 2048 ] || fail "package_source made more than the archive: $(du -sh "$tmp/ps")"
    cmp -s "$tmp/ps/$srcball" "$build/test-release/$srcball" || fail "package_source's $srcball is not the release's"
    ;;
lintian)
    [ -f "$deb" ] || { echo "no package to look at: $deb"; exit 1; }
    lintian_needed
    lintian_silent "$deb"
    ;;
*)
    echo "usage: install_test.sh install|nothing|foreign|make|deb|lintian|package_source cmake cpack debian srcdir builddir list version shipped"
    exit 2
    ;;
esac

finish
