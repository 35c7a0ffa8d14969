#!/bin/sh
# Makes words.txt again from words_alpha.txt of the public-domain repository
# dwyl/english-words at commit 7995690: its lines that are 5 to 31 lowercase
# letters a to z, CR dropped, in the file's own order. The repository's
# licence beside it must be LICENSES/Unlicense.txt; .reuse/dep5 says where the
# words come from. Builds never need the file.
#
#     wordlist/fetch.sh [words_alpha.txt]
#
# The default path is ../shared/words-alpha/words_alpha.txt beside the
# project. A file whose git blob id or sha256 is not the recorded one is
# refused, and nothing is written.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
src=${1:-$here/../../shared/words-alpha/words_alpha.txt}
blob=82fb0a0c9590fb467409449784d68823e9292ff6
sha=fe1f2a9bf0d872f1c8367fc349e4a6f8e8300b06b6294ea5167483b2bc496127

fail() { echo "fetch.sh: $*" >&2; exit 1; }
[ -f "$src" ] && [ -r "$src" ] || fail "$src: no such file to read (give the path of words_alpha.txt)"
licence=$(dirname "$src")/LICENSE.md
[ -f "$licence" ] || fail "$licence: the licence is not beside $src"
cmp -s "$licence" "$here/../LICENSES/Unlicense.txt" ||
  fail "$licence: not the text of LICENSES/Unlicense.txt, which the words are shipped under"

# A git blob id is the sha1 of "blob SIZE", a NUL byte, then the bytes.
got_blob=$( { printf 'blob %s\000' "$(wc -c < "$src" | tr -d ' ')"; cat "$src"; } | sha1sum | cut -d' ' -f1)
got_sha=$(sha256sum < "$src" | cut -d' ' -f1)
[ "$got_blob" = "$blob" ] || fail "$src: git blob id is $got_blob, not $blob; this is not the recorded file"
[ "$got_sha" = "$sha" ] || fail "$src: sha256 is $got_sha, not $sha; this is not the recorded file"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
tr -d '\r' < "$src" | LC_ALL=C grep -xE '[a-z]{5,31}' > "$tmp/words.txt"
mv "$tmp/words.txt" "$here/words.txt"

awk '{ n++; l += length($0); if (NR == 1) f = $0; last = $0 }
     END { printf "%d words, %d letters, first \"%s\", last \"%s\", from %s\n", n, l, f, last, FILENAME }' "$here/words.txt"
