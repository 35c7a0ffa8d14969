#!/bin/sh
# Regenerates words.txt and COPYING from Debian's wamerican-insane package
# (apt-get install wamerican-insane). Builds never need the package.
set -eu
here=$(dirname "$0")
src=/usr/share/dict/american-english-insane
LC_ALL=C grep -xE '[a-z]{5,31}' "$src" | LC_ALL=C sort -u > "$here/words.txt"
cp /usr/share/doc/wamerican-insane/copyright "$here/COPYING"
echo "$(wc -l < "$here/words.txt") words from $(dpkg-query -W -f='${Package} ${Version}' wamerican-insane)"
