#!/bin/sh
# The manual page: renders without a warning, shows the figures of the list
# it was made from (counted here afresh), and is gzipped as Debian does.
#
#   man_test.sh cmake mkblock srcdir builddir list version shipped
set -u
cmake=$1 mkblock=$2 src=$3 build=$4 list=$5 version=$6 shipped=$7
. "$(dirname "$0")/check.sh"

# check PAGE LIST BLOCK: the page and its .gz beside it, against the list;
# leaves the page as plain text on one line in $text.
check() {
    page=$1 words=$2 block=$3
    warn=$(groff -man -ww -z "$page" 2>&1) || fail "$page: groff failed"
    [ -z "$warn" ] || fail "$page: groff warns: $warn"
    left=$(grep -n '@[a-z]*@' "$page") && fail "$page: left unreplaced: $left"

    text=$(groff -man -Tascii -P-cbou "$page" | tr -s ' \n' '  ')
    n=$(wc -l < "$words")
    entries=$(grouped $((n + 1)))
    letters=$(grouped $(awk '{ s += length } END { print s }' "$words"))
    range=$(awk 'NR == 1 || length < lo { lo = length } length > hi { hi = length } END { print lo " to " hi }' "$words")
    size=$(grouped $(stat -c %s "$block"))
    bits=$(awk -v e=$((n + 1)) 'BEGIN { printf "%.2f", log(e) / log(2) }')
    for want in "has $entries entries: $(grouped "$n") words" "$letters letters in all" \
                "each word $range lowercase" "from \"$(head -n1 "$words")\" to \"$(tail -n1 "$words")\"" \
                "block of $size bytes" "about $bits bits" "one time in $entries, and then" "word $version" "SEE ALSO shuf(1)" \
                "Copyright (C) 2026 The word authors" "under the MIT licence"; do
        case $text in
            *"$want"*) ;;
            *) fail "$page does not say: $want" ;;
        esac
    done

    # gzip -9n: no name, no time, so the same page gives the same bytes.
    gzip -dc "$page.gz" | cmp -s - "$page" || fail "$page.gz does not hold the page"
    gzip -9n -c "$page" | cmp -s - "$page.gz" || fail "$page.gz is not gzip -9n of the page"
    plain_gz "$page.gz"
}

# The page of the built list.
check "$build/man/word.1" "$list" "$build/wordlist/block.bin"
if [ "$shipped" = ON ]; then
    case $text in
        *"dwyl/english-words, at commit 7995690"*"Unlicense"*"LICENSES/"*) ;;
        *) fail "the page does not tell where the shipped words come from" ;;
    esac
    # Where each package keeps the licences, each package named.
    case $text in
        *"/usr/share/licenses/word/ from its RPM and its Arch Linux package"*"/usr/share/doc/word/copyright from its Debian package"*) ;;
        *) fail "the page does not say where the RPM, the Arch package and the Debian package keep the licences" ;;
    esac
fi

# A page made from another list follows that list, and names it.
printf 'berry\napple\nelderberry\n' > "$tmp/my list.txt"
"$mkblock" "$tmp/my list.txt" "$tmp/block.bin" "$tmp/figures.cmake" > /dev/null || fail "mkblock failed"
"$cmake" -Dfigures="$tmp/figures.cmake" -Dlist="$tmp/my list.txt" -Dshipped=OFF -Dversion="$version" \
    -Dgzip=gzip -Dout="$tmp" -P "$src/man/page.cmake" || fail "page.cmake failed"
check "$tmp/word.1" "$tmp/my list.txt" "$tmp/block.bin"
case $text in
    *dwyl*) fail "a page of another list claims the shipped list's source" ;;
    *"those of $tmp/my list.txt"*) ;;
    *) fail "a page of another list does not name it" ;;
esac

[ $bad = 0 ] && echo "the manual page is right"
exit $bad
