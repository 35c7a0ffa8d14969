#!/bin/sh
# The build from the user's side:
#
#   build_test.sh wordlist|folders cmake srcdir
#
# wordlist  configures with a WORDLIST that is missing, a folder or
#           unreadable: configuring must stop with one line naming it
# folders   clones the commit into a folder named "my wörd, 2", a space, a
#           comma and a letter beyond ASCII, builds it there in a build
#           folder of the same name, and runs its suite, the release files
#           among it (less the builds that check reproducibility, which
#           build twice more, the other processors, and this test); skipped, 77, outside a
#           checkout
set -u
mode=$1 cmake=$2 src=$3
. "$(dirname "$0")/check.sh"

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
folders)
    if ! checkout; then
        echo "skipped: $src is not a git checkout, so there is no commit to clone"
        exit 77
    fi
    d="$tmp/my wörd, 2"
    git clone -q "$src" "$d" || fail "git clone failed"
    b="$d/my wörd, 2"
    { "$cmake" -S "$d" -B "$b" -DWORD_WERROR=ON && "$cmake" --build "$b" -j2; } > "$tmp/log" 2>&1 ||
        { tail -n 40 "$tmp/log"; fail "the build in \"$b\" failed"; exit 1; }
    ctest --test-dir "$b" -j2 -E '^(Reproducible\.|Build\.|Cross\.)' > "$tmp/log" 2>&1 ||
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
