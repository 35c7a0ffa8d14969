#!/bin/sh
# The project's documents, from its source tree:
#
#   docs_test.sh links srcdir
#
# links: every relative link of every Markdown file leads to a file or
#   folder that is there.
set -u
mode=$1 src=$2
. "$(dirname "$0")/check.sh"
cd "$src" || exit 2

case $mode in
links)
    # [text](target) and [name]: target, less any #part; web and mail links,
    # and links to a part of the same page, are not looked at.
    for md in $(find . -name '*.md' ! -path './build*' ! -path './.git/*' | sort); do
        dir=$(dirname "$md")
        { grep -o '\]([^)]*)' "$md" | sed 's/^](//; s/)$//'
          sed -n 's/^ *\[[^]]*\]: *\([^ ]*\).*/\1/p' "$md"; } |
            sed 's/#.*//; s/ .*//' | grep -v -e '^$' -e '^[a-z]*:' | sort -u |
            while read -r target; do
                [ -e "$dir/$target" ] || echo "FAIL: $md links to $target, which is not there"
            done
    done > "$tmp/out"
    [ -s "$tmp/out" ] && { cat "$tmp/out"; bad=1; }
    ;;
*)
    echo "usage: docs_test.sh links srcdir"
    exit 2
    ;;
esac

[ $bad = 0 ] && echo "$mode: all is right"
exit $bad
