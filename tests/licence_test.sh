#!/bin/sh
# The project's licences, from its source tree:
#
#   licence_test.sh reuse|texts srcdir [shared]
#
# reuse: `reuse lint` finds every file's copyright and licence (skipped, 77,
#   where reuse is missing).
# texts: the licence texts in LICENSES/ are those they must be: MIT with the
#   project's copyright line, the words' Unlicense the same bytes as the
#   licence of the repository they come from, where shared (the folder that
#   holds words-alpha/) is given and there.
set -u
mode=$1 src=$2 shared=${3:-}
. "$(dirname "$0")/check.sh"
cd "$src" || exit 2

case $mode in
reuse)
    if ! command -v reuse > /dev/null; then
        echo "skipped: reuse is missing (apt-get install reuse)"
        exit 77
    fi
    reuse lint > "$tmp/out" 2>&1 || { cat "$tmp/out"; fail "reuse lint: the project is not compliant"; }
    ;;
texts)
    for f in LICENSES/MIT.txt LICENSES/Unlicense.txt .reuse/dep5; do
        [ -s "$f" ] || fail "$f is missing or empty"
    done
    [ "$(grep -c '^Copyright (c) 2026 The word authors$' LICENSES/MIT.txt)" = 1 ] ||
        fail "LICENSES/MIT.txt does not hold the line \"Copyright (c) 2026 The word authors\" once"
    grep -q '^Permission is hereby granted, free of charge' LICENSES/MIT.txt ||
        fail "LICENSES/MIT.txt is not the MIT licence"
    upstream=$shared/words-alpha/LICENSE.md
    if [ -n "$shared" ] && [ -f "$upstream" ]; then
        cmp -s LICENSES/Unlicense.txt "$upstream" ||
            fail "LICENSES/Unlicense.txt differs from its source, $upstream"
    else
        echo "LICENSES/Unlicense.txt not compared: no $upstream here"
    fi
    ;;
*)
    echo "usage: licence_test.sh reuse|texts srcdir [shared]"
    exit 2
    ;;
esac

finish
