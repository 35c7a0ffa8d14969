#!/bin/sh
# The files that a release makes once, not for each processor: the source
# archive, SHA256SUMS and the SPDX document, as Release.make made them.
#
#   source_test.sh MODE cmake srcdir builddir list version shipped ROWS -- VALUE...
#
# (release.sh says what the arguments are.)
#
# source   the source archive: the commit's files and time; the README's
#          first command builds word in it, outside any checkout (skipped,
#          77, where there is none: not a checkout)
# sums     SHA256SUMS covers every other file and sha256sum -c passes; the
#          SPDX document is of the source archive, of the package time
. "$(dirname "$0")/release.sh"

case $mode in
source)
    if ! checkout || [ ! -f "$out/$srcball" ]; then
        echo "skipped: $src is not a git checkout, so there is no source archive"
        exit 77
    fi
    a=$out/$srcball top=${srcball%.tar.gz}
    plain_gz "$a"
    t=$(git -C "$src" log -1 --format=%ct)
    same "the source archive's files" "$(tar -tzf "$a" | grep -v '/$')" \
        "$(git -C "$src" ls-tree -r --name-only HEAD | sed "s|^|$top/|")"
    same "the source archive's times" "$(TZ=UTC tar -tvzf "$a" --full-time | awk '{ print $4, $5 }' | sort -u)" "$(utc "$t")"
    mkdir "$tmp/u" && tar -xzf "$a" -C "$tmp/u" || fail "tar cannot unpack $a"
    same "cmake/cpack/commit-time" "$(cat "$tmp/u/$top/cmake/cpack/commit-time")" "$t"
    # The README's first quick-start command, as it stands there.
    cmd=$(grep -m1 -x ' *cmake -S .*--target word && build/word' "$src/README.md" | sed 's/^ *//')
    [ -n "$cmd" ] || fail "README.md has no quick-start command that builds word"
    git -C "$tmp/u/$top" rev-parse 2>/dev/null && fail "the unpacked source is inside a checkout"
    (cd "$tmp/u/$top" && sh -c "$cmd") > "$tmp/out" 2> "$tmp/err" ||
        { cat "$tmp/out" "$tmp/err"; fail "the quick-start command fails in the source archive"; }
    w=$(tail -n1 "$tmp/out")
    [ -n "$w" ] && grep -qxF -e "$w" "$list" || fail "the built word printed \"$w\", which is not in the list"
    runs "$tmp/u/$top/build/word"
    ;;
sums)
    [ -f "$out/$sums" ] || { echo "no $sums to look at in $out"; exit 1; }
    sums "$out"
    spdx=$out/$spdx
    if [ ! -f "$spdx" ]; then
        unchecked "the SPDX document, which the release made none of: reuse is missing (apt-get install reuse)"
        finish
    fi
    same "the SPDX document's time" "$(grep '^Created: ' "$spdx")" \
        "Created: $(TZ=UTC date -d "@$(package_time)" '+%FT%TZ')"
    v5='[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}'
    grep -qxE "DocumentNamespace: http://spdx.org/spdxdocs/spdx-v2.1-$v5" "$spdx" ||
        fail "the SPDX namespace is not one named by the document: $(grep '^DocumentNamespace' "$spdx")"
    same "the SPDX document's name" "$(grep '^DocumentName: ' "$spdx")" "DocumentName: ${srcball%.tar.gz}"
    if [ -f "$out/$srcball" ]; then
        # Of the source archive's files, less the licences that REUSE keeps
        # apart, with their checksums there: cmake/cpack/commit-time filled in.
        top=${srcball%.tar.gz}
        mkdir "$tmp/u" && tar -xzf "$out/$srcball" -C "$tmp/u"
        same "the files in the SPDX document" "$(sed -n 's|^FileName: \./||p' "$spdx")" \
            "$(cd "$tmp/u/$top" && find . -type f ! -path './LICENSES/*' ! -path './.reuse/*' |
               sed 's|^\./||' | LC_ALL=C sort)"
        same "the SPDX checksum of cmake/cpack/commit-time" \
            "$(grep -A2 '^FileName: ./cmake/cpack/commit-time$' "$spdx" | sed -n 's/^FileChecksum: SHA1: //p')" \
            "$(sha1sum < "$tmp/u/$top/cmake/cpack/commit-time" | cut -d' ' -f1)"
    else
        unchecked "the SPDX document's files against the source archive, which the release made none of (not a checkout)"
    fi
    ;;
*)
    echo "usage: source_test.sh source|sums cmake srcdir builddir list version shipped ROWS -- VALUE..."
    exit 2
    ;;
esac

finish
