#!/bin/sh
# The build from the user's side:
#
#   build_test.sh wordlist|changelog|unknown|mkblock|folders|flags cmake srcdir builddir version ROWS
#
# wordlist  configures with a WORDLIST that is missing, a folder or
#           unreadable: configuring must stop with one line naming it
# changelog configures copies of the source whose changelog is wrong for
#           version: configuring must stop and say why
# unknown   builds with a compiler that builds for a processor of no preset:
#           configuring says so in one line, and word is plain static and
#           prints a word
# mkblock   builds with WORD_MKBLOCK, a stand-in for the build step that runs
#           builddir's mkblock: it must write the block, the same bytes as
#           builddir's
# folders   clones the commit, with the checkout's uncommitted files, into
#           builddir/test-folders/my wörd, 2, a folder whose name holds a
#           space, a comma and a letter beyond ASCII, builds it there in a
#           build folder of the same name, runs there the tests that take
#           its paths (unit, command, docs, and installing) and makes its
#           release, as the suite's with umask 077 and in another time zone
#           and locale, for Reproducible.release to compare; skipped, 77,
#           outside a checkout
# flags     builds the reader and a probe compiled and linked as the command
#           is, under Debian's, Arch's (now and as pacman 6.0 had them) and
#           Fedora's flags (tests/flags.sh) as
#           their packaging gives them: no compile may warn, and the level
#           of _FORTIFY_SOURCE in effect must be the project's, 3, whatever
#           level the flags ask for (skipped, 77, without GoogleTest, whose
#           absence leaves the probe out)
#
# ROWS is the file of the processors' rows (release.sh says what it holds).
set -u
mode=$1 cmake=$2 src=$3 build=$4 version=$5 rows=$6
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
flags)
    . "$(dirname "$0")/flags.sh"
    for d in debian arch arch6 fedora; do
        if [ $d = debian ] && ! command -v dpkg-buildflags > /dev/null; then
            unchecked "Debian's flags: dpkg-buildflags, which gives them, is missing (apt-get install dpkg-dev)"
            continue
        fi
        rm -rf "$tmp/b"
        (distro_flags $d && cd "$tmp" && "$cmake" -S "$src" -B "$tmp/b" -DCMAKE_BUILD_TYPE=None > "$tmp/log" 2>&1) ||
            { cat "$tmp/log"; fail "configuring under $d's flags failed"; continue; }
        if grep -q "need GoogleTest" "$tmp/log"; then
            echo "skipped: without GoogleTest there is no probe"
            exit 77
        fi
        "$cmake" --build "$tmp/b" --target liststream fortify-probe > "$tmp/build.log" 2>&1 ||
            { cat "$tmp/build.log"; fail "building under $d's flags failed"; continue; }
        grep -i 'warning' "$tmp/build.log" && fail "a compile under $d's flags warned, as above"
        same "the level of _FORTIFY_SOURCE under $d's flags" "$("$tmp/b/tests/fortify-probe")" "fortify 3"
        echo "$d: fortify 3, and no warning"
    done
    ;;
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
changelog)
    # A copy of the source tree, less its build folders, with one change to
    # the changelog a case; configuring must fail and say why.
    mkdir "$tmp/src"
    (cd "$src" && ls -A | grep -vxE '\.git|build.*' | while read -r f; do
        case $(realpath "$build")/ in "$(realpath "$f")"/*) continue ;; esac
        cp -R "$f" "$tmp/src/"
    done)
    cp "$src/changelog" "$tmp/changelog"
    while IFS='|' read -r what sed says; do
        sed "$sed" "$tmp/changelog" > "$tmp/src/changelog"
        rm -rf "$tmp/b"
        if "$cmake" -S "$tmp/src" -B "$tmp/b" -DBUILD_TESTING=OFF > "$tmp/log" 2>&1; then
            fail "configured with $what"
        elif ! tr -s ' \n' '  ' < "$tmp/log" | grep -qF -e "$says"; then
            cat "$tmp/log"
            fail "with $what, configuring did not say: $says"
        fi
    done <<EOF
a latest entry of another version|1s/($version)/(9.9.9)/|the latest entry, "word (9.9.9) unstable
a trailer whose date cannot be read|s/>  .*/>  the day after tomorrow/|an entry that cannot be read, ending " -- word developers
an entry with no text|/^  /d|an entry that cannot be read
EOF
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
    # A clone of the commit with the checkout's own files, changed, new or
    # gone, less what git ignores and less this build folder, so that its
    # release is of the same files as the suite's.
    f=$build/test-folders
    rm -rf "$f"
    d="$f/my wörd, 2"
    git clone -q "$src" "$d" || { fail "git clone failed"; exit 1; }
    inside=$(realpath --relative-to="$src" "$build")/
    git -C "$src" ls-files -z --cached --others --exclude-standard | tr '\0' '\n' | while IFS= read -r p; do
        case $p in "$inside"*) continue ;; esac
        if [ -e "$src/$p" ] || [ -L "$src/$p" ]; then
            mkdir -p "$(dirname "$d/$p")" && cp -P "$src/$p" "$d/$p"
        else
            rm -f "$d/$p"
        fi
    done
    b="$d/my wörd, 2"
    others=$(tail -n +2 "$rows" | names)
    [ -n "$others" ] || others=$(head -n1 "$rows" | names)
    jobs=$("$cmake" -P "$src/cmake/modules/jobs.cmake" 2>&1)
    # Configured as the suite's build is, its type and flags among it,
    # whether they came from the environment or the command line.
    suite() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
    set --
    for v in CMAKE_BUILD_TYPE CMAKE_C_FLAGS CMAKE_CXX_FLAGS CMAKE_EXE_LINKER_FLAGS WORD_HARDENING WORD_MAP_PATHS; do
        set -- "$@" "-D$v=$(suite $v)"
    done
    { "$cmake" -S "$d" -B "$b" -DWORD_WERROR=ON -DWORD_PROCESSORS="$others" "$@" && "$cmake" --build "$b" -j"$jobs"; } > "$tmp/log" 2>&1 ||
        { tail -n 40 "$tmp/log"; fail "the build in \"$b\" failed"; exit 1; }
    # Installing apart, after the docs: reuse lint reads the build folder,
    # which is inside this clone, and must not meet cpack's files half made.
    # Not the builds of their own, nor the thousands of runs that only count
    # how the draws spread, which the suite's own build has run.
    # Those of the release's files are left out, which need a release.
    for labels in '^(unit|command|docs|licence|man|recipes)$' '^install$'; do
        ctest --test-dir "$b" -j"$jobs" -L "$labels" -E '^(Recipes\.archive|Install\.package_source)$|ChooseIndependently$' > "$tmp/log" 2>&1 ||
            { grep -v '^ *Start ' "$tmp/log" | tail -n 60; fail "the tests of $labels in \"$b\" failed"; }
        grep -E 'Test +#' "$tmp/log"
    done
    # Its release, the files of this processor and of every other one that
    # the suite's has, with umask 077, in another time zone and locale:
    # Reproducible.release compares them with the suite's.
    unset_settings
    (umask 077 && TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 "$cmake" --build "$b" -j"$jobs" --target release) > "$tmp/log" 2>&1 ||
        { tail -n 40 "$tmp/log"; fail "the release in \"$b\" failed"; exit 1; }
    [ -s "$b/release/SHA256SUMS" ] || fail "the release made no files in \"$b/release\""
    ln -s "$b/release" "$f/release"
    echo "the release in \"$b\": $(ls "$b/release" | wc -l) files"
    ;;
*)
    echo "usage: build_test.sh wordlist|changelog|unknown|mkblock|folders|flags cmake srcdir builddir version ROWS"
    exit 2
    ;;
esac

finish
