#!/bin/sh
# The build from the user's side:
#
#   build_test.sh wordlist|unknown|mkblock|folders cmake srcdir builddir
#
# wordlist  configures with a WORDLIST that is missing, a folder or
#           unreadable: configuring must stop with one line naming it
# unknown   builds with a compiler that builds for a processor of no preset:
#           configuring says so in one line, and word is plain static and
#           prints a word
# mkblock   builds with WORD_MKBLOCK, a stand-in for the build step that runs
#           builddir's mkblock: it must write the block, the same bytes as
#           builddir's
# folders   clones the commit into a folder named "my wörd, 2", a space, a
#           comma and a letter beyond ASCII, builds it there in a build
#           folder of the same name, and runs its suite, the release files
#           among it (less the builds that check reproducibility, which
#           build twice more, the other processors, and this test); skipped, 77, outside a
#           checkout
set -u
mode=$1 cmake=$2 src=$3 build=$4
. "$(dirname "$0")/check.sh"

# built TARGET -DNAME=VALUE...: configures $tmp/b without tests, with the
# options, and builds TARGET; the configure log stays in $tmp/log, and both
# logs are shown where either step fails.
built() {
    target=$1
    shift
    "$cmake" -S "$src" -B "$tmp/b" -DBUILD_TESTING=OFF "$@" > "$tmp/log" 2>&1 &&
        "$cmake" --build "$tmp/b" --target "$target" > "$tmp/build.log" 2>&1 ||
        { cat "$tmp/log" "$tmp/build.log" 2> /dev/null; return 1; }
}

case $mode in
wordlist)
    mkdir "$tmp/folder" && : > "$tmp/unreadable" && chmod 000 "$tmp/unreadable"
    while IFS='|' read -r list says; do
        if [ "$list" = "$tmp/unreadable" ] && [ "$(id -u)" = 0 ]; then
            continue  # root reads it all the same
        fi
        rm -rf "$tmp/b"
        if "$cmake" -S "$src" -B "$tmp/b" -DBUILD_TESTING=OFF -DWORDLIST="$list" > "$tmp/log" 2>&1; then
            fail "configured with WORDLIST=$list"
        elif ! grep -qxF "  $says" "$tmp/log"; then
            cat "$tmp/log"
            fail "with WORDLIST=$list, configuring did not say: $says"
        fi
    done <<END
$tmp/missing.txt|WORDLIST is not there: $tmp/missing.txt
$tmp/folder|WORDLIST is a folder, not a list of words: $tmp/folder
$tmp/unreadable|WORDLIST cannot be read: $tmp/unreadable
END
    ;;
unknown)
    # g++ itself, but for what it says it builds for.
    cxx=$(command -v c++)
    printf '#!/bin/sh\n[ "$1" = -dumpmachine ] && { echo sparc64-linux-gnu; exit; }\nexec %s "$@"\n' "$cxx" > "$tmp/c++"
    chmod +x "$tmp/c++"
    if ! built word -DCMAKE_CXX_COMPILER="$tmp/c++"; then
        fail "a processor of no preset does not build"
    else
        [ "$(grep -c 'no processor for sparc64-linux-gnu' "$tmp/log")" = 1 ] ||
            { cat "$tmp/log"; fail "configuring did not say once that sparc64-linux-gnu has no preset"; }
        readelf -h "$tmp/b/word" | grep -Eq '^ *Type: +EXEC ' || fail "word is not plain static: $(readelf -h "$tmp/b/word" | grep Type:)"
        readelf -l "$tmp/b/word" | grep -q INTERP && fail "word has a program interpreter"
        list=$src/wordlist/words.txt
        runs "$tmp/b/word"
    fi
    ;;
mkblock)
    printf '#!/bin/sh\necho ran > "%s/ran"\nexec "%s" "$@"\n' "$tmp" "$build/wordlist/mkblock" > "$tmp/mkblock"
    chmod +x "$tmp/mkblock"
    if ! built block -DWORD_MKBLOCK="$tmp/mkblock"; then
        fail "the build with WORD_MKBLOCK failed"
    else
        [ -f "$tmp/ran" ] || fail "WORD_MKBLOCK did not write the block"
        [ -e "$tmp/b/wordlist/mkblock" ] && fail "mkblock was built all the same"
        cmp "$tmp/b/wordlist/block.bin" "$build/wordlist/block.bin" || fail "the block is not the native one"
    fi
    ;;
folders)
    if ! checkout; then
        echo "skipped: $src is not a git checkout, so there is no commit to clone"
        exit 77
    fi
    d="$tmp/my wörd, 2"
    git clone -q "$src" "$d" || fail "git clone failed"
    b="$d/my wörd, 2"
    { "$cmake" -S "$d" -B "$b" -DWORD_WERROR=ON && "$cmake" --build "$b" -j"$(build_jobs 2)"; } > "$tmp/log" 2>&1 ||
        { tail -n 40 "$tmp/log"; fail "the build in \"$b\" failed"; exit 1; }
    ctest --test-dir "$b" -j"$(build_jobs 2)" -E '^(Reproducible\.|Build\.|Cross\.)' > "$tmp/log" 2>&1 ||
        { grep -v '^ *Start ' "$tmp/log" | tail -n 60; fail "the suite in \"$b\" failed"; }
    [ -s "$b/test-release/SHA256SUMS" ] || fail "the suite made no release files in \"$b/test-release\""
    ;;
*)
    echo "usage: build_test.sh wordlist|folders cmake srcdir"
    exit 2
    ;;
esac

[ $bad = 0 ] && echo "$mode: all is right"
exit $bad
