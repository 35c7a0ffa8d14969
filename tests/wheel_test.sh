#!/bin/sh
# The Python wheels of the release that Release.make made, and their index:
#
#   wheel_test.sh MODE cmake srcdir builddir list version shipped ROWS -- VALUE...
#
# (release.sh says what the arguments are.)
#
# same    this processor's files made once more, by its release-files step,
#         into another folder under umask 077 and another time zone: its
#         wheel is the suite's, byte for byte; and every entry of every
#         wheel is of the package time, with its fixed mode, in the order
#         that ends with the dist-info and its RECORD; and Release.make
#         said "Not made: the wheel of P" of each processor P of its own
#         that has no platform tag, and of no other
# twine   twine check --strict passes every wheel, and its METADATA and
#         WHEEL say what the package facts and the processor's row say
# record  python3 -m wheel unpack checks each wheel's RECORD, and refuses a
#         copy whose RECORD has one hash changed; the wheel's script is
#         the processor's own command, the binary archive's
# pipx    pipx installs this processor's wheel, as a normal user, with no
#         index, and the word it puts on the PATH runs; and so does
#         python3 -m installer, as a distribution's packaging installs it
# index   the index of the wheels that a signed release makes, served on
#         127.0.0.1, with an earlier version's wheel there before: it links
#         to each with its sha256, and pip download for a processor's tag
#         chooses that processor's wheel, and for a processor that has no
#         wheel, none; the README's pipx and pip lines install from it, as
#         a user types them, each a word that runs
#
# Each is skipped, 77, where its tool is missing, naming the package.
. "$(dirname "$0")/release.sh"

# Release.make said of each processor whose files it made that has no
# platform tag that it made no wheel of it, and of no other.
if [ "$mode" = same ]; then
    same "what the release said of the processors without a wheel" "$(grep -F 'Not made: the wheel of ' "$build/test-release.log")" \
        "$(while read -r line; do (eval "$line" && [ -z "$wheel" ] && echo "-- Not made: the wheel of $debian, no platform tag that the package index takes"); done < "$tmp/rows")"
fi

py=/usr/bin/python3
[ -x "$py" ] || py=$(command -v python3) || { echo "skipped: python3 is missing (apt-get install python3)"; exit 77; }
# needs PROGRAM PACKAGE: skipped where PROGRAM is missing.
needs() { command -v "$1" > /dev/null || { echo "skipped: $1 is missing (apt-get install $2)"; exit 77; }; }
# The wheels of the rows whose files were made, one "DEBIAN TAGS WHEEL" a line.
while read -r line; do
    (eval "$line" && w=$(named wheel "$debian") && [ -n "$w" ] && echo "$debian $wheel $w")
done < "$tmp/rows" > "$tmp/wheels"
[ -s "$tmp/wheels" ] || { echo "skipped: no processor whose files this build makes has a wheel"; exit 77; }
mine=$(named wheel "$debian")
[ -f "$out/$mine" ] || { echo "skipped: the release has no $mine (python3 is missing?)"; exit 77; }
# pip and pipx take nothing of the machine's settings: no other index, no
# folder of wheels to look in, no cache.
unset $(env | sed -n 's/^\(PIP_[A-Z0-9_]*\)=.*/\1/p')
export PIP_CONFIG_FILE=/dev/null PIP_DISABLE_PIP_VERSION_CHECK=1 PIP_NO_CACHE_DIR=1 PIP_NO_INPUT=1

# entries WHEEL: each entry of WHEEL as "NAME MODE TIME", in its order.
entries() {
    "$py" -c 'import sys, zipfile, calendar
for i in zipfile.ZipFile(sys.argv[1]).infolist():
    print(i.filename, oct(i.external_attr >> 16), calendar.timegm(i.date_time + (0, 0, 0)))' "$1"
}

# member WHEEL NAME: the file NAME of WHEEL, on standard output.
member() { "$py" -c 'import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))' "$1" "$2"; }

case $mode in
same)
    # (two seconds' steps, as a zip keeps times)
    t=$(package_time)
    t=$((t - t % 2))
    umask 077
    TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 "$cmake" "$@" -Dout="$tmp/again" -Dwithout="rpmbuild;zstd" \
        -P "$src/cmake/release/files.cmake" > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "the release-files step failed"; }
    cmp "$out/$mine" "$tmp/again/$mine" || fail "$mine made again differs from the suite's"
    v=word-$version
    while read -r debian tags w; do
        same "the entries of $w" "$(entries "$out/$w")" "$(printf '%s\n' \
            "$v.data/scripts/word 0o100755 $t" "$v.dist-info/METADATA 0o100644 $t" "$v.dist-info/WHEEL 0o100644 $t" \
            "$v.dist-info/licenses/MIT.txt 0o100644 $t" "$v.dist-info/licenses/Unlicense.txt 0o100644 $t" \
            "$v.dist-info/RECORD 0o100644 $t")"
    done < "$tmp/wheels"
    ;;
twine)
    needs twine twine
    url=$(fact url)
    while read -r debian tags w; do
        twine check --strict "$out/$w" > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "twine check --strict fails on $w"; }
        member "$out/$w" "word-$version.dist-info/METADATA" > "$tmp/meta"
        same "what $w's METADATA says of the package" \
            "$(grep -E '^(Metadata-Version|Name|Version|Summary|Home-page|License|Requires-Python|Description-Content-Type): ' "$tmp/meta")" \
            "$(printf '%s\n' "Metadata-Version: 2.1" "Name: $(fact name)" "Version: $version" "Summary: $(fact summary)" \
                ${url:+"Home-page: $url"} "License: MIT AND Unlicense" "Requires-Python: >=3" "Description-Content-Type: text/markdown")"
        # The README, its links into the source tree made plain, is the description.
        grep -qxF 'This is version '"$version"'. Each release has a binary archive for any Linux, a' "$tmp/meta" ||
            fail "$w's description is not the README"
        grep -q '](REPOSITORIES.md' "$tmp/meta" && fail "$w's description links into the source tree"
        same "the tags of $w" "$(member "$out/$w" "word-$version.dist-info/WHEEL" | sed -n 's/^Tag: //p')" \
            "$(echo "$tags" | tr . '\n' | sed 's/^/py3-none-/')"
        member "$out/$w" "word-$version.dist-info/WHEEL" | grep -qx 'Root-Is-Purelib: false' || fail "$w is purelib"
    done < "$tmp/wheels"
    ;;
record)
    "$py" -c 'import wheel' 2> /dev/null || { echo "skipped: python3's wheel is missing (apt-get install python3-wheel)"; exit 77; }
    while read -r debian tags w; do
        rm -rf "$tmp/u"
        "$py" -m wheel unpack -d "$tmp/u" "$out/$w" > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "wheel unpack refuses $w"; continue; }
        archive=$(named archive "$debian")
        tar -xzOf "$out/$archive" "${archive%.tar.gz}/word" > "$tmp/word"
        cmp "$tmp/word" "$tmp/u/word-$version/word-$version.data/scripts/word" || fail "the word of $w is not that of $archive"
    done < "$tmp/wheels"
    # A copy whose RECORD has the script's hash changed in one letter.
    "$py" -c 'import sys, zipfile
src, dst = zipfile.ZipFile(sys.argv[1]), zipfile.ZipFile(sys.argv[2], "w")
for i in src.infolist():
    data = src.read(i)
    if i.filename.endswith("/RECORD"):
        h = data.index(b"sha256=") + 7
        data = data[:h] + (b"B" if data[h:h + 1] == b"A" else b"A") + data[h + 1:]
    dst.writestr(i, data)
dst.close()' "$out/$mine" "$tmp/$mine" || fail "could not make the broken copy"
    rm -rf "$tmp/u"
    cmp -s "$out/$mine" "$tmp/$mine" && fail "the broken copy is the wheel"
    if "$py" -m wheel unpack -d "$tmp/u" "$tmp/$mine" > "$tmp/log" 2>&1; then
        fail "wheel unpack took a wheel whose RECORD has a wrong hash"
    else
        grep -qi 'hash' "$tmp/log" || { cat "$tmp/log"; fail "wheel unpack refused the broken copy, but not for its hash"; }
    fi
    ;;
pipx)
    needs pipx pipx
    u=$tmp/pipx
    mkdir -p "$u/home" && cp "$out/$mine" "$u/"
    as_user "$u" env PIPX_HOME="$u/home/pipx" PIPX_BIN_DIR="$u/bin" PATH="$u/bin:/usr/bin:/bin" \
        pipx install --pip-args=--no-index "$u/$mine" > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "pipx install $mine failed"; }
    [ -x "$u/bin/word" ] || { cat "$tmp/log"; fail "pipx put no word in PIPX_BIN_DIR"; }
    runs "$u/bin/word"
    # As a distribution's packaging installs a wheel, with no pip.
    "$py" -c 'import installer' 2> /dev/null || { echo "skipped: python3's installer is missing (apt-get install python3-installer)"; exit 77; }
    "$py" -m installer --destdir "$tmp/root" "$out/$mine" > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "python3 -m installer of $mine failed"; }
    w=$(find "$tmp/root" -path '*/bin/word')
    same "the word that installer put in a bin/, and its mode" "$(cd "$tmp/root" && find . -path '*/bin/*' -printf '%m\n')" 755
    runs "$w"
    ;;
index)
    needs gpg gnupg
    "$py" -m pip --version > /dev/null 2>&1 || { echo "skipped: pip is missing (apt-get install python3-pip)"; exit 77; }
    keys
    m=$tmp/made
    d=$m/$(named wheels)/simple/word
    mkdir -p "$d"
    while read -r debian tags w; do cp "$out/$w" "$m/"; done < "$tmp/wheels"
    # An earlier version's wheel, there already, as a publish leaves it:
    # this one's, of version 1.0.0, zipped by the channel's own zip.py.
    earlier=$(echo "$mine" | sed "s/^word-$version-/word-1.0.0-/")
    e=$tmp/earlier
    mkdir -p "$e" && "$py" -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$out/$mine" "$e" && rm "$e/word-$version.dist-info/RECORD" &&
        mv "$e/word-$version.data" "$e/word-1.0.0.data" && mv "$e/word-$version.dist-info" "$e/word-1.0.0.dist-info" &&
        sed -i "s/^Version: $version\$/Version: 1.0.0/" "$e/word-1.0.0.dist-info/METADATA" &&
        (cd "$e" && "$py" "$src/cmake/channels/wheel/zip.py" "$d/$earlier" 0 "$e" $(find word-1.0.0.* -type f | sort)) ||
        { fail "could not make the wheel of 1.0.0"; exit 1; }
    "$cmake" "$@" -Dmade="$m" -Dkey="$key" -P "$src/cmake/release/repos.cmake" > "$tmp/log" 2>&1 ||
        { cat "$tmp/log"; fail "the repository step failed"; exit 1; }
    same "the wheels that the index links to" \
        "$(grep -o 'href="[^"]*"' "$d/index.html" | sed 's/^href="//; s/"$//')" \
        "$( (cd "$d" && ls -- *.whl | sort -V | while read -r f; do echo "$f#sha256=$(sha256sum "$f" | cut -d' ' -f1)"; done))"
    grep -q 'href="word/"' "$m/$(named wheels)/simple/index.html" || fail "simple/index.html does not name word/"
    "$py" -u -m http.server --bind 127.0.0.1 --directory "$m" 0 > "$tmp/http" 2>&1 &
    server=$!
    trap 'kill $server 2> /dev/null
          for h in "$tmp/gnupg" "$tmp/other"; do GNUPGHOME=$h gpgconf --kill all; done 2> /dev/null; rm -rf "$tmp"' EXIT
    i=0
    until port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$tmp/http" 2> /dev/null) && [ -n "$port" ]; do
        [ $i -lt 100 ] || { cat "$tmp/http"; fail "the web server did not start"; exit 1; }
        sleep 0.1
        i=$((i + 1))
    done
    # The index at the release's address, <url>, as the README names it.
    url=http://127.0.0.1:$port
    simple=$url/$(named wheels)/simple
    # fetch TAG VERSION: pip download of word VERSION for the platform TAG,
    # into a folder of its own, $tmp/got.
    fetch() {
        rm -rf "$tmp/got"
        "$py" -m pip download --no-deps --only-binary=:all: --platform "$1" --index-url "$simple" \
            "word==$2" -d "$tmp/got" > "$tmp/pip" 2>&1
    }
    while read -r debian tags w; do
        for t in $(echo "$tags" | tr . ' '); do
            fetch "$t" "$version" || { cat "$tmp/pip"; fail "pip download for $t failed"; continue; }
            same "what pip chose for $t" "$(ls "$tmp/got")" "$w"
        done
    done < "$tmp/wheels"
    fetch "$(echo "$mine" | sed 's/^.*-py3-none-//; s/\..*//')" 1.0.0 && [ "$(ls "$tmp/got")" = "$earlier" ] ||
        { cat "$tmp/pip"; fail "pip download of 1.0.0 did not give the wheel kept from before"; }
    # Every processor that the channel leaves out, built here or not, has none.
    "$cmake" -Drows=ON -P "$src/cmake/modules/processors.cmake" > "$tmp/all" 2>&1 || { cat "$tmp/all"; fail "cannot read the processors"; }
    while read -r line; do
        eval "$line"
        [ -z "$wheel" ] || continue
        for t in manylinux_2_17_$uname musllinux_1_1_$uname; do
            if fetch "$t" "$version"; then
                fail "pip download found a wheel for $t ($debian): $(ls "$tmp/got")"
            else
                grep -q 'No matching distribution' "$tmp/pip" || { cat "$tmp/pip"; fail "pip download for $t failed, but not for want of a wheel"; }
            fi
        done
    done < "$tmp/all"
    grep -q "\"GET /$(named wheels)/simple/word/ HTTP" "$tmp/http" || fail "pip did not ask the server for /$(named wheels)/simple/word/"

    # The README's lines, as a user types them, in a HOME of the test's:
    # those that take the package index, for which the served one stands
    # in (PIP_INDEX_URL), and those that name the release's own.
    # typed FIRST [VAR=VALUE...]: the README's command block that begins
    # with FIRST, <url> the server's, run by sh in that environment.
    typed() {
        cmd=$(readme_block "pip and pipx" "$1" | sed "s|<url>|$url|g")
        [ -n "$cmd" ] || { fail "the README gives no command that begins with $1"; return 1; }
        shift
        env "$@" sh -c "$cmd" > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "the README's $cmd failed"; return 1; }
        echo "the README's $cmd"
    }
    needs pipx pipx
    bin=$HOME/.local/bin venv=$HOME/.venvs/word
    typed "pipx install word" PIP_INDEX_URL="$simple" && runs "$bin/word"
    sh -c "pipx uninstall word" > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "pipx uninstall word failed"; }
    [ -e "$bin/word" ] && fail "pipx uninstall word left $bin/word"
    typed "pipx install --pip-args" && runs "$bin/word"
    typed "python3 -m venv" PIP_INDEX_URL="$simple" && runs "$venv/bin/word"
    rm -rf "$venv" && "$py" -m venv "$venv"
    typed "~/.venvs/word/bin/pip install --index-url" && runs "$venv/bin/word"
    ;;
*)
    echo "usage: wheel_test.sh same|twine|record|pipx|index cmake srcdir builddir list version shipped ROWS -- VALUE..."
    exit 2
    ;;
esac
finish
