# What the shell tests share; each sources it after it has read its
# arguments. It gives a scratch folder, $tmp, removed on exit, and $bad,
# which fail sets: a test ends with exit $bad.

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
bad=0
fail() { echo "FAIL: $*"; bad=1; }

# names < ROWS: the names of the processors of those rows (release.sh says
# what a row holds), as a list of cmake's.
names() { while read -r line; do eval "$line"; echo "$debian"; done | paste -sd';'; }

# same WHAT GOT WANT
same() {
    [ "$2" = "$3" ] || { fail "$1 differ"; printf 'got:\n%s\nwant:\n%s\n' "$2" "$3"; }
}

# runs EXE [EMULATOR]: it must end with 0 and write one entry of $list; it
# runs under EMULATOR where one is given.
runs() {
    ${2:+"$2"} "$1" > "$tmp/out" 2> "$tmp/err" || fail "$1 ended with $?: $(cat "$tmp/err")"
    [ "$(wc -l < "$tmp/out")" = 1 ] || fail "$1 wrote not one line: $(cat "$tmp/out")"
    w=$(cat "$tmp/out")
    [ -z "$w" ] || grep -qxF -e "$w" "$list" || fail "$1 wrote \"$w\", which is not in the list"
    [ -s "$tmp/err" ] && fail "$1 wrote on standard error: $(cat "$tmp/err")"
}

# plain_gz FILE: gzipped without a name or a time, so that it is the same
# bytes whatever file and whenever it was made from.
plain_gz() {
    [ "$(od -An -tx1 -j3 -N5 "$1" | tr -d ' \n')" = 0000000000 ] || fail "$1 keeps a name or a time"
}

# as_user DIR COMMAND...: COMMAND, with DIR its home, as nobody where this
# runs as root (DIR and $tmp are then open to nobody, DIR its own), else as
# the user that runs this.
as_user() {
    home=$1
    shift
    if [ "$(id -u)" = 0 ]; then
        chmod 755 "$tmp" && chown -R nobody "$home" &&
            setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$home" "$@"
    else
        env HOME="$home" "$@"
    fi
}

# unflag: unsets the compile flags of whatever runs this, as a
# distribution's packaging exports them, for a build that must take those
# of its own tools (rpm's macros, dpkg-buildflags) and for the host alone.
unflag() { unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS; }

# checkout: whether $src is the top of a git checkout with a commit.
checkout() {
    [ "$(git -C "$src" rev-parse --show-toplevel 2>/dev/null)" = "$(realpath "$src")" ] &&
        git -C "$src" rev-parse -q --verify HEAD > /dev/null
}

# grouped N: N with its thousands set apart by commas, as the documents write it.
grouped() { echo "$1" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta'; }

# lintian_needed: skipped, 77, where lintian is missing or the list ($list)
# is not the shipped one ($shipped): the overrides are made for the shipped
# list, and another may give no word that lintian takes for a misspelling,
# and leave that override unused.
lintian_needed() {
    command -v lintian > /dev/null || { echo "skipped: lintian is missing (apt-get install lintian)"; exit 77; }
    if [ "$shipped" != ON ]; then
        echo "skipped: lintian judges the packages of the shipped list, and these hold $list"
        exit 77
    fi
}

# lintian_silent DEB...: lintian --pedantic -I says nothing of any DEB, not
# even of an overridden tag's override going unused; one lintian for all,
# which takes long to start.
lintian_silent() {
    lintian --pedantic -I --allow-root "$@" > "$tmp/lintian" 2>&1 || fail "lintian ended with $? on $*"
    [ -s "$tmp/lintian" ] && { fail "lintian --pedantic -I says of $*:"; cat "$tmp/lintian"; }
}
