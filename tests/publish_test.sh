#!/bin/sh
# Publishing signed releases to a host folder (cmake/release/publish.cmake),
# the previous release's signed files first, then this one's, each as the
# target publish runs it, and what the clients of the repositories make of
# the host after each step:
#
#   publish_test.sh MODE cmake srcdir builddir list version shipped ROWS -- VALUE...
#
# (release.sh says what the arguments are; clients.sh what the shared
# releases hold.)
#
# refusals  each publish or withdrawal that cannot be done stops at once,
#           saying why, and leaves the host as it was: no host, no signed
#           release, a release or a host of another key, a published file
#           changed, a withdrawn version, and a withdrawal of a version that
#           is not there or is the only one
# apt, dnf, zypper, pacman
#           with that client: the host holds both versions, and nothing that
#           the first publish made or that the publish did not make is gone;
#           a machine that read the index before the second publish installs
#           after it, with no new read; a new one gets this release; the
#           guide's command to go back installs the previous one; and once
#           this release is withdrawn, a new machine gets the previous one.
#           Then a publish stopped after each of its steps in turn (its
#           rsync fails, as a link that drops) leaves a host from which a
#           new machine installs, and run again, it finishes
#
# Each but refusals runs as root only, and exits 77 (skipped) otherwise, or
# where its client, rsync or the previous release's files are missing.
. "$(dirname "$0")/release.sh"
. "$(dirname "$0")/clients.sh"

command -v rsync > /dev/null || { echo "skipped: rsync is missing (apt-get install rsync)"; exit 77; }
[ -s "$fix/key" ] || { echo "skipped: Release.repos made no signed release (it runs as root only)"; exit 77; }
[ -d "$fix/previous" ] || { echo "skipped: there are no signed files of the previous release (Release.previous makes them, in a checkout)"; exit 77; }
key=$(cat "$fix/key") other=$(cat "$fix/other")
cp -R "$fix/gnupg" "$tmp/gnupg" && export GNUPGHOME=$tmp/gnupg
host=$tmp/host/word
url=file://$host
# The release values, each quoted for eval.
vals=$(for a in "$@"; do printf "'%s' " "$(printf '%s' "$a" | sed "s/'/'\\\\''/g")"; done)

# publish_release DIR [ARG...]: the release in DIR published to the host,
# as the target publish runs it (DIR's version that of its Debian
# package), its output in $tmp/log; withdraw_version VERSION [ARG...]:
# VERSION withdrawn, as the target withdraw does.
publish_release() {
    d=$1
    shift
    v=$(dpkg-deb -f "$(ls "$d"/*.deb | head -n1)" Version)
    eval "\"\$cmake\" $vals"' -Dversion="$v" -Dout="$d" -Dto="$host" -Dkey="$key" -Durl="$url" -Dworkdir="$tmp/publish" "$@" \
        -P "$src/cmake/release/publish.cmake"' > "$tmp/log" 2>&1
}
published() { publish_release "$@" || { cat "$tmp/log"; fail "the publish of $1 failed"; exit 1; }; }
withdraw_version() {
    w=$1
    shift
    eval "\"\$cmake\" $vals"' -Dmode=withdraw -Dwithdraw="$w" -Dto="$host" -Dkey="$key" -Durl="$url" -Dworkdir="$tmp/publish" "$@" \
        -P "$src/cmake/release/publish.cmake"' > "$tmp/log" 2>&1
}
# state: every file on the host with its sum, one a line.
state() { [ ! -d "$tmp/host" ] || (cd "$tmp/host" && find . -type f -exec sha256sum {} + | LC_ALL=C sort -k2); }
# refused WHAT SAYS CMD...: CMD stops, saying SAYS, and leaves the host
# and the build as they were.
refused() {
    what=$1 says=$2
    shift 2
    state > "$tmp/before"
    "$@" && fail "a publish went on with $what"
    # cmake folds the message's lines.
    said=$(sed -n '/^CMake Error/,/^Call Stack/{/^C/d;p}' "$tmp/log" | tr -s ' \n' '  ' | sed 's/^ *//')
    case $said in
    *"$says"*) echo "with $what: $said" ;;
    *) cat "$tmp/log"; fail "a publish with $what did not say \"$says\"" ;;
    esac
    state | cmp -s - "$tmp/before" || fail "a publish with $what changed the host"
    [ -e "$tmp/publish-work" ] && fail "a publish with $what left $tmp/publish-work"
}

# The clients, each as the guide sets a machine up: CLIENT_fresh ROOT, a
# new root that has read the host's index; CLIENT_install ROOT, word
# installed from the index it read, with no new read; CLIENT_version ROOT,
# the version installed; the guide's command to go back to a version, as
# $back, run in ROOT by CLIENT_run ROOT CMD.
apt_fresh() { apt_root "$1" && apt_get "$1" update; }
apt_install() { apt_get "$1" install -y word; }
apt_version() { installed "$1"; }
apt_run() { r=$1 && shift && apt_get "$r" "$@"; }
dnf_fresh() { dnf_root "$1" && dnf_in "$1" makecache; }
dnf_install() { dnf_in "$1" install word; }
dnf_version() { rpm --root "$1" -q --qf '%{VERSION}' word; }
dnf_run() { r=$1 && shift && dnf_in "$r" "$@"; }
zypper_fresh() { zypper_root "$1" && zypper_add "$1" && zyp "$1" refresh; }
zypper_install() { zyp "$1" --no-refresh install word; }
zypper_version() { rpm --root "$1" -q --qf '%{VERSION}' word; }
zypper_run() { r=$1 && shift && zyp "$r" "$@"; }
pacman_fresh() { pacman_root "$1" && pac "$1" -Sy; }
pacman_install() { pac "$1" -S word; }
pacman_version() { pac "$1" -Q word | sed 's/^word \(.*\)-[^-]*$/\1/'; }
pacman_run() { r=$1 && shift && pac "$r" "$@"; }

# gets ROOT VERSION WHAT: the client, on ROOT made anew, installs VERSION.
gets() {
    "${client}_fresh" "$1" > "$tmp/clog" 2>&1 && "${client}_install" "$1" >> "$tmp/clog" 2>&1 ||
        { cat "$tmp/clog"; fail "$client could not install word $3"; return 1; }
    same "the version that $client installs $3" "$("${client}_version" "$1")" "$2"
}

case $mode in
refusals)
    unset WORD_PUBLISH_TO
    refused "no host" "No publish: no WORD_PUBLISH_TO is given" publish_release "$fix/signed" -Dto=
    refused "an unsigned release" "holds no signed release" publish_release "$out"
    # The release's key, given as the other one's.
    cp -R "$fix/signed" "$tmp/otherkey"
    gpg --batch --armor --export "$other" > "$tmp/otherkey/word-signing-key.asc" 2> /dev/null
    refused "a release signed by another key" "is signed by the key $other, not by WORD_SIGNING_KEY" publish_release "$tmp/otherkey"
    published "$fix/previous"
    published "$fix/signed"
    changed=$tmp/changed
    cp -R "$fix/signed" "$changed" && printf x >> "$changed/$deb"
    refused "a published package changed" "$deb is at $host already, with other bytes" publish_release "$changed"
    refused "a withdrawal of a version not there" "holds no package of version 9.9.9" withdraw_version 9.9.9
    withdraw_version "$version" || { cat "$tmp/log"; fail "the withdrawal of $version failed"; }
    refused "a version withdrawn" "version $version was withdrawn from $host" publish_release "$fix/signed"
    refused "a withdrawal of the only version left" "holds no version but $prev" withdraw_version "$prev"
    gpg --batch --armor --export "$other" > "$host/word-signing-key.asc" 2> /dev/null
    refused "a host of another key" "the repositories at $host are signed by the key $other" publish_release "$fix/signed"
    ;;
apt | dnf | zypper | pacman)
    client=$mode
    mkdir -p "$host"
    case $client in
    apt) apt_repo ;;
    dnf | zypper) rpm_md_repo "$client" ;;
    pacman) pacman_repo ;;
    esac
    # The guide's command that goes back to a version, with its version and
    # address filled in.
    back=$(sed -n "s/^    $(printf '%s' "$client" | sed 's/apt/apt-get/') \(.*<version>.*\)$/\1/p" "$guide" | head -n1 |
           sed -e "s|<version>|$prev|g" -e "s|<url>|$url|g" -e "s|<arch>|$pacman|g" -e 's/^--non-interactive //')
    [ -n "$back" ] || fail "${guide##*/} has no $client command that goes back to a <version>"

    rm -rf "$tmp/host" && mkdir -p "$tmp/host"
    published "$fix/previous"
    echo "first: $(tail -n1 "$tmp/log")"
    state > "$tmp/first"
    "${client}_fresh" "$tmp/early" > "$tmp/clog" 2>&1 || { cat "$tmp/clog"; fail "$client could not read the index of $prev"; }
    echo "mine" > "$host/mine.txt"
    published "$fix/signed"
    echo "then: $(tail -n1 "$tmp/log")"
    [ "$(cat "$host/mine.txt" 2> /dev/null)" = mine ] || fail "the publish removed a file that it did not make"
    # Every file of the first publish is there still, and only the entry
    # files have changed.
    state > "$tmp/second"
    join -1 2 -2 2 "$tmp/first" "$tmp/second" | awk '$2 != $3 { print $1 }' > "$tmp/rewritten"
    join -v 1 -1 2 -2 2 "$tmp/first" "$tmp/second" | awk '{ print $1 }' > "$tmp/gone"
    [ -s "$tmp/gone" ] && { cat "$tmp/gone"; fail "the publish removed the above"; }
    grep -vE '/(InRelease|Release|Release\.gpg|Packages|Packages\.gz|word\.sources|repomd\.xml(\.asc|\.key)?|word\.repo|word\.(db|files)(\.tar\.gz)?(\.sig)?|word-signing-key\.asc|index\.html)$' \
        "$tmp/rewritten" && fail "the publish rewrote the above, which are no entry files"
    "${client}_install" "$tmp/early" > "$tmp/clog" 2>&1 || { cat "$tmp/clog"; fail "$client, with the index read before the publish, could not install word"; }
    echo "$client with the index of before the publish installs $("${client}_version" "$tmp/early")"
    gets "$tmp/new" "$version" "on a new machine"
    "${client}_run" "$tmp/new" $back > "$tmp/clog" 2>&1 || { cat "$tmp/clog"; fail "$client could not go back to $prev by the guide's command: $back"; }
    same "the version that the guide's command goes back to" "$("${client}_version" "$tmp/new")" "$prev"
    echo "$client $back: $("${client}_version" "$tmp/new")"
    withdraw_version "$version" || { cat "$tmp/log"; fail "the withdrawal of $version failed"; }
    echo "withdrawn: $(tail -n1 "$tmp/log")"
    gets "$tmp/new" "$prev" "once $version is withdrawn"
    for f in $(awk '{ print $2 }' "$tmp/second"); do
        [ -f "$tmp/host/$f" ] || fail "the withdrawal removed $f"
    done

    # A publish stopped after each of its steps in turn: its rsync fails at
    # its Nth run, as when the link drops, before it does anything; until N
    # is past its last run, and it goes through.
    cat > "$tmp/rsync" <<EOF
#!/bin/sh
n=\$((\$(cat "$tmp/runs") + 1))
echo \$n > "$tmp/runs"
[ \$n -lt \$(cat "$tmp/stop") ] || { echo "rsync: connection unexpectedly closed" >&2; exit 12; }
exec rsync "\$@"
EOF
    chmod +x "$tmp/rsync"
    n=1
    while [ $n -lt 10 ]; do
        rm -rf "$tmp/host" && mkdir -p "$tmp/host"
        published "$fix/previous"
        echo 0 > "$tmp/runs" && echo "$n" > "$tmp/stop"
        publish_release "$fix/signed" -Drsync="$tmp/rsync" && break
        [ -e "$tmp/publish-work" ] && fail "the publish stopped at its rsync's run $n left $tmp/publish-work"
        gets "$tmp/stopped" "$prev" "after a publish stopped at its rsync's run $n"
        published "$fix/signed"
        gets "$tmp/stopped" "$version" "after a publish stopped at its rsync's run $n, run again"
        n=$((n + 1))
    done
    [ $n -gt 2 ] && [ $n -lt 10 ] || fail "a publish ran rsync $((n - 1)) times"
    echo "a publish stopped at each of its $((n - 1)) runs of rsync left $prev to install, and run again, $version"
    ;;
*)
    echo "usage: publish_test.sh refusals|apt|dnf|zypper|pacman cmake srcdir builddir list version shipped ROWS -- VALUE..."
    exit 2
    ;;
esac

finish
