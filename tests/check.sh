# What the shell tests share; each sources it after it has read its
# arguments. It gives a scratch folder, $tmp, removed on exit, and $bad,
# which fail sets: a test ends with exit $bad, or with finish.

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
bad=0 skipped=""
fail() { echo "FAIL: $*"; bad=1; }
# unchecked WHAT: a part that the test cannot check here, saying what and
# why; finish then ends it as skipped, 77, not passed, where the rest passed.
unchecked() { echo "not checked: $*"; skipped="${skipped:+$skipped; }$*"; }
finish() {
    [ $bad = 0 ] || exit 1
    [ -z "${skipped:-}" ] || { echo "skipped in part (the rest passed): not checked $skipped"; exit 77; }
    echo "$mode: all is right"
    exit 0
}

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

# own_home: HOME, and the folders of settings, caches and data that the
# tools take from it, a folder of $tmp, so that what they keep there (rpm's
# database, gpg's keyring, rpmlint's dictionaries) is the test's, goes with
# it, and needs no HOME that can be written; git still reads the user's own
# settings, such as the folders it is to trust.
own_home() {
    if [ -z "${GIT_CONFIG_GLOBAL:-}" ]; then
        for f in "${HOME:-/nonexistent}/.gitconfig" "${XDG_CONFIG_HOME:-${HOME:-/nonexistent}/.config}/git/config"; do
            [ -f "$f" ] && { export GIT_CONFIG_GLOBAL="$f"; break; }
        done
    fi
    export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_CACHE_HOME="$tmp/home/.cache" \
        XDG_DATA_HOME="$tmp/home/.local/share" XDG_STATE_HOME="$tmp/home/.local/state"
    unset GNUPGHOME
    mkdir -p "$HOME"
}

# unflag: unsets the compile flags of whatever runs this, as a
# distribution's packaging exports them, for a build that must take those
# of its own tools (rpm's macros, dpkg-buildflags) and for the host alone.
# The names are the build's one list of them, cmake/modules/hostflags.cmake.
unflag() {
    flags=$(sed -n 's/^set(host_flags \(.*\))$/\1/p' "$(dirname "$0")/../cmake/modules/hostflags.cmake")
    [ -n "$flags" ] || { echo "FAIL: cmake/modules/hostflags.cmake names no flags" >&2; exit 1; }
    unset $flags
}

# checkout: whether $src is the top of a git checkout with a commit.
checkout() {
    [ "$(git -C "$src" rev-parse --show-toplevel 2>/dev/null)" = "$(realpath "$src")" ] &&
        git -C "$src" rev-parse -q --verify HEAD > /dev/null
}

# The release's files by name, from the manifest that configuring writes
# into the build folder, $build/release-manifest, one a line:
#
#   PROCESSOR CHANNEL WHEN NAME KIND
#
# PROCESSOR the Debian name of the processor whose file it is, or - for a
# file made once a release, * for one made once of every processor's
# files (the container image); WHEN always, or signed for a file that only
# a signed release makes; a NAME that ends in / is a folder; KIND the
# tests' word for that kind of file, which its channel gives
# (cmake/release/channels.cmake): deb, archive, rpm, arch (the Arch
# package), arch.sig and wheel, for a processor; source, source.sig, srpm,
# spdx, sums, sums.asc, key, and the folders apt, dnf, pacman and wheels,
# the repositories, sources, the source archive as the host keeps it, and
# aur, once a release; oci (the container image's layout, a folder), ocitar
# (the layout as one file), ocidigest (its index's digest) and sigstore
# (the signatures' folder). No test writes a release file's name of its
# own: each asks named.
#
# named KIND [PROCESSOR]: the names of the release's files of KIND, of
# PROCESSOR, or where none is given of those made once a release, one a
# line, in the manifest's order (a processor's own RPM first, then those of
# its rpmalso); a folder's without its /. Nothing where the release makes
# no such file, as no Arch package where no Arch port runs on PROCESSOR.
named() {
    [ -s "$build/release-manifest" ] ||
        { echo "FAIL: there is no $build/release-manifest, which configuring writes" >&2; return 2; }
    awk -v k="$1" '$5 == k { f = 1 } END { exit !f }' "$build/release-manifest" ||
        { echo "named: no kind of file $1" >&2; return 2; }
    awk -v p="${2:--}" -v k="$1" '($1 == p || (p == "-" && $1 == "*")) && $5 == k { sub(/\/$/, "", $4); print $4 }' \
        "$build/release-manifest"
}
# unset_settings: the environment's settings of the release unset (a key,
# a URL, a channel's own), which configuring lists in
# $build/release-settings, so that a test's release takes only those that
# the test gives it.
unset_settings() {
    [ -s "$build/release-settings" ] ||
        { echo "FAIL: there is no $build/release-settings, which configuring writes" >&2; exit 1; }
    unset $(awk '{ print $1 }' "$build/release-settings")
}
# fact NAME: the package's fact NAME (name, version, summary, packager,
# url, release: the package release number) from $build/package-facts,
# the one line of the shell's NAME=VALUE words that configuring writes.
fact() {
    (eval "$(cat "$build/package-facts")" && eval "printf '%s\\n' \"\${$1}\"")
}

# readme_block PART FIRST: the README's command block in its part PART
# (the words after its ###) whose first line begins with FIRST, as a user
# copies it, without its indent.
readme_block() {
    awk -v part="### $1" -v first="$2" '/^#/ { inpart = ($0 == part) }
        inpart && /^    / { l = substr($0, 5); if (!inblock) take = (index(l, first) == 1); inblock = 1; if (take) print l; next }
        { inblock = 0 }' "$src/README.md"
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
