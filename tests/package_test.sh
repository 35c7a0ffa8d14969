#!/bin/sh
# Installing word: with cmake --install into a prefix, or as the Debian
# package that cpack makes, taken apart with dpkg-deb and run.
#
#   package_test.sh install|deb cmake cpack srcdir builddir list version
set -u
mode=$1 cmake=$2 cpack=$3 src=$4 build=$5 list=$6 version=$7
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
bad=0
fail() { echo "FAIL: $*"; bad=1; }

# same WHAT GOT WANT
same() {
    [ "$2" = "$3" ] || { fail "$1 differ"; printf 'got:\n%s\nwant:\n%s\n' "$2" "$3"; }
}

# runs EXE: it must end with 0 and write one entry of the list.
runs() {
    "$1" > "$tmp/out" 2> "$tmp/err" || fail "$1 ended with $?: $(cat "$tmp/err")"
    [ "$(wc -l < "$tmp/out")" = 1 ] || fail "$1 wrote not one line: $(cat "$tmp/out")"
    w=$(cat "$tmp/out")
    [ -z "$w" ] || grep -qxF -e "$w" "$list" || fail "$1 wrote \"$w\", which is not in the list"
    [ -s "$tmp/err" ] && fail "$1 wrote on standard error: $(cat "$tmp/err")"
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
deb)
    "$cpack" -G DEB -B "$tmp/pkg" --config "$build/CPackConfig.cmake" > "$tmp/log" 2>&1 ||
        { cat "$tmp/log"; fail "cpack failed"; }
    arch=$(dpkg --print-architecture)
    deb=$tmp/pkg/word_${version}_$arch.deb
    same "packages made" "$(cd "$tmp/pkg" && ls *.deb)" "word_${version}_$arch.deb"
    [ -f "$deb" ] || { echo "no package to look at"; exit 1; }

    for f in "Package word" "Version $version" "Architecture $arch" "Section utils" "Priority optional" \
             "Maintainer word developers <dev@word.invalid>"; do
        same "field ${f%% *}" "$(dpkg-deb -f "$deb" "${f%% *}")" "${f#* }"
    done
    for f in Depends Pre-Depends Recommends; do
        same "field $f" "$(dpkg-deb -f "$deb" $f)" ""
    done
    about=$(dpkg-deb -f "$deb" Description)
    same "summary" "$(echo "$about" | head -n1)" "print one random English word"
    if [ "$(realpath "$list")" = "$(realpath "$src/wordlist/words.txt")" ]; then
        case $about in
            *dwyl/english-words*/usr/share/doc/word/copyright*) ;;
            *) fail "the description does not tell where the words come from: $about" ;;
        esac
    fi

    same "package contents" "$(dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' | sort -k3)" \
        "drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/word
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/word/
-rw-r--r-- root/root ./usr/share/doc/word/copyright
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/word.1.gz"

    dpkg-deb -x "$deb" "$tmp/x" && dpkg-deb -e "$deb" "$tmp/control" || fail "dpkg-deb cannot take it apart"
    (cd "$tmp/x" && md5sum -c --quiet "$tmp/control/md5sums") || fail "md5sums do not match the files"
    same "files in md5sums" "$(awk '{ print $2 }' "$tmp/control/md5sums" | sort)" \
        "usr/bin/word
usr/share/doc/word/copyright
usr/share/man/man1/word.1.gz"

    exe=$tmp/x/usr/bin/word
    runs "$exe"
    readelf -lW "$exe" | grep -q INTERP && fail "/usr/bin/word asks for a program interpreter"
    readelf -dW "$exe" | grep -q NEEDED && fail "/usr/bin/word needs a shared library"
    cmp -s "$tmp/x/usr/share/man/man1/word.1.gz" "$build/man/word.1.gz" || fail "the packaged page is not the built one"

    copyright=$tmp/x/usr/share/doc/word/copyright
    grep -q "^The words built into /usr/bin/word " "$copyright" || fail "the copyright does not say what it covers"
    tail -c "$(stat -c %s "$src/wordlist/COPYING")" "$copyright" | cmp -s - "$src/wordlist/COPYING" ||
        fail "the copyright does not end with wordlist/COPYING whole"
    ;;
*)
    echo "usage: package_test.sh install|deb cmake cpack srcdir builddir list version"
    exit 2
    ;;
esac

[ $bad = 0 ] && echo "$mode: all is right"
exit $bad
