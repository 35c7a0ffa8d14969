#!/bin/sh
# The project's documents, from its source tree:
#
#   docs_test.sh links srcdir
#   docs_test.sh tables srcdir cmake version
#   docs_test.sh tools srcdir cmake
#   docs_test.sh layout srcdir cmake version builddir
#
# links: every relative link of every Markdown file leads to a file or
#   folder that is there, and a link to a part of a Markdown page, on the
#   same page or another, to a heading that the page has.
# tools: the apt-get install -y commands of BUILDING.md and RELEASING.md
#   install the packages of cmake/modules/tools.cmake, for an x86-64
#   machine; and each hint of a test or of the build, "(apt-get install PACKAGE)", names a
#   package of that list.
# layout: BUILDING.md's map of the tree names every path that is there
#   and none that is not: each top-level entry but the documents and git's
#   own files, and each entry of cmake/; and RELEASING.md's counts of the
#   release's files are the manifest's (builddir/release-manifest), of
#   an unsigned release and of a signed one, its folders aside.
# tables: the tables of processors, BUILDING.md's of the presets and
#   RELEASING.md's of the files, have a row for each processor of
#   CMakePresets.json and no other, which says what its row there says
#   (RELEASING.md's RPM architectures are its rpm and its rpmalso, its
#   wheel platform tags its wheel, none where empty), under
#   the headings of those columns.
set -u
mode=$1 src=$2
. "$(dirname "$0")/check.sh"
cd "$src" || exit 2

case $mode in
links)
    # anchors PAGE: the names of PAGE's headings as links take them: in
    # lowercase, with what is not a letter, digit, space, hyphen or
    # underscore dropped and spaces made hyphens; a name that comes again
    # takes -1, -2 and so on.
    anchors() {
        sed -n 's/^#\{1,6\} \{1,\}//p' "$1" | sed 's/ *#* *$//' | LC_ALL=C tr 'A-Z' 'a-z' |
            LC_ALL=C sed 's/[^a-z0-9 _-]//g; s/ /-/g' |
            awk '{ n = seen[$0]++; print (n ? $0 "-" n : $0) }'
    }
    # [text](target) and [name]: target; web and mail links are not looked
    # at.
    for md in $(find . -name '*.md' ! -path './build*' ! -path './.git/*' | sort); do
        dir=$(dirname "$md")
        { grep -o '\]([^)]*)' "$md" | sed 's/^](//; s/)$//'
          sed -n 's/^ *\[[^]]*\]: *\([^ ]*\).*/\1/p' "$md"; } |
            sed 's/ .*//' | grep -v -e '^$' -e '^[a-z]*:' | sort -u |
            while read -r link; do
                target=${link%%#*}
                if [ -n "$target" ]; then
                    [ -e "$dir/$target" ] || { echo "FAIL: $md links to $target, which is not there"; continue; }
                    page=$dir/$target
                else
                    page=$md
                fi
                case $link in *'#'*) ;; *) continue ;; esac
                case $page in *.md) ;; *) continue ;; esac
                part=${link#*#}
                anchors "$page" | grep -qxF -e "$part" || echo "FAIL: $md links to $link, a part that $page has not"
            done
    done > "$tmp/out"
    [ -s "$tmp/out" ] && { cat "$tmp/out"; bad=1; }
    ;;
tables)
    cmake=$3 version=$4
    "$cmake" -Drows=ON -P cmake/modules/processors.cmake > "$tmp/rows" 2>&1 || { cat "$tmp/rows"; fail "cannot read the processors"; exit 1; }
    # cell FILE FIRST N: the Nth cell of the table row of FILE whose first
    # cell is FIRST, the first cell being 1, without its backquotes.
    cell() { grep -F "| $2 |" "$1" | head -n1 | awk -F ' [|] ' -v n="$3" '{ sub(/^[|] /, ""); sub(/ [|]$/, ""); print $n }' | tr -d '`'; }
    while read -r line; do
        eval "$line"
        b=$(grep -cF "| \`$debian\` |" BUILDING.md)
        [ "$b" = 1 ] || { fail "BUILDING.md's table of presets has $b rows of $debian"; continue; }
        same "BUILDING.md's row of $debian" \
            "$(for n in 3 4 5 6 7 8 9; do cell BUILDING.md "\`$debian\`" $n | sed 's/ .*//; s/,$//'; done | paste -sd' ')" \
            "$triplet $uname $rpm ${pacman:-none} $link qemu-$qemu ${cpu%%[, ]*}"
        archive=word-$version-$uname-linux.tar.gz
        [ "$(grep -cF "| \`$archive\` |" RELEASING.md)" = 1 ] || { fail "RELEASING.md's table of files has no one row of $archive"; continue; }
        same "RELEASING.md's row of $archive" "$(for n in 5 6 7 8; do cell RELEASING.md "\`$archive\`" $n; done)" \
            "$(printf '%s\n' "$debian" "$(echo $rpm $rpmalso | sed 's/ /, /g')" "${pacman:-none}" "${wheel:-none}")"
    done < "$tmp/rows"
    # The columns that the rows are checked by, by their headings.
    same "the headings of RELEASING.md's table of files" "$(for n in 4 5 6 7 8; do cell RELEASING.md processor $n; done)" \
        "$(printf '%s\n' "binary archive" "dpkg --print-architecture" "RPM architecture" "pacman-conf Architecture" "wheel platform tags")"
    n=$(wc -l < "$tmp/rows")
    same "the rows of BUILDING.md's table of presets" "$(grep -cE '^[|] `[a-z0-9]+` [|] .*[|] `qemu-' BUILDING.md)" "$n"
    same "the rows of RELEASING.md's table of files" "$(grep -cE "^[|] .* [|] \`word-$version-[a-z0-9_]+-linux\.tar\.gz\` [|]" RELEASING.md)" "$n"
    ;;
tools)
    cmake=$3
    "$cmake" -Dnative=amd64 -P cmake/modules/tools.cmake > "$tmp/tools" 2>&1 || { cat "$tmp/tools"; fail "cannot read the tools"; exit 1; }
    # installs FILE: the packages of FILE's indented apt-get install -y
    # commands, their continued lines too, one a line.
    installs() {
        sed -n '/^    apt-get install -y /{:a;/\\$/{N;ba};p}' "$1" | tr -d '\\' | tr -s ' \n' '\n\n' |
            grep -vxE 'apt-get|install|-y|' | sort
    }
    for doc in BUILDING.md RELEASING.md; do
        cp "$tmp/tools" "$tmp/want"
        same "the packages that $doc installs" "$(installs $doc)" "$(sort "$tmp/want")"
    done
    # Each "(apt-get install PACKAGE...)" that a test or the build says of a
    # missing tool names packages of the list.
    grep -rhoE '\(apt-get install [a-z0-9][^)$]*\)' tests cmake | sed 's/^(apt-get install //; s/)$//' | tr ' ' '\n' |
        sort -u | grep -vxFf "$tmp/tools" | sed 's/^/FAIL: a hint names a package that cmake\/modules\/tools.cmake does not list: /' > "$tmp/out"
    [ -s "$tmp/out" ] && { cat "$tmp/out"; bad=1; }
    ;;
layout)
    build=$5
    awk '/^## Layout/ { f = 1; next } /^## / { f = 0 } f && /^[|] / { print }' BUILDING.md |
        sed 's/^| \([^|]*\) |.*/\1/' | grep -o '`[^`]*`' | tr -d '`' | sed 's|/$||' | sort -u > "$tmp/mapped"
    [ -s "$tmp/mapped" ] || fail "BUILDING.md has no map of the tree under Layout"
    while read -r path; do
        [ -e "$path" ] || echo "FAIL: BUILDING.md's map names $path, which is not there"
    done < "$tmp/mapped" > "$tmp/out"
    { git ls-files 2> /dev/null || find . -path ./.git -prune -o -type f -print | sed 's|^\./||'; } |
        awk -F/ '{ print $1; if ($1 == "cmake" && NF > 2) print $1 "/" $2; else if ($1 == "cmake") print $0 }' |
        grep -vE '^[^/]*\.md$|^\.git|^cmake$' | sort -u | while read -r path; do
            grep -qxF "$path" "$tmp/mapped" || grep -qF "$path/" "$tmp/mapped" || echo "FAIL: BUILDING.md's map does not name $path"
        done >> "$tmp/out"
    [ -s "$tmp/out" ] && { cat "$tmp/out"; bad=1; }
    files=$(awk '$4 !~ /\/$/' "$build/release-manifest" | wc -l)
    unsigned=$(awk '$3 == "always" && $4 !~ /\/$/' "$build/release-manifest" | wc -l)
    same "RELEASING.md's count of an unsigned release's files" \
        "$(tr -s ' \n' '  ' < RELEASING.md | sed -n 's/.*`SHA256SUMS`: \([0-9]*\) files\..*/\1/p')" "$unsigned"
    same "RELEASING.md's count of a signed release's files" \
        "$(tr -s ' \n' '  ' < RELEASING.md | sed -n 's/.*`SHA256SUMS\.asc`, \([0-9]*\) files, and the folders.*/\1/p')" "$files"
    ;;
*)
    echo "usage: docs_test.sh links|tables|tools|layout srcdir [cmake [version [builddir]]]"
    exit 2
    ;;
esac

[ $bad = 0 ] && echo "$mode: all is right"
exit $bad
