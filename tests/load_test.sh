#!/bin/sh
# Publishing a release while machines install and upgrade word from the
# host, over HTTP, as they would from the maintainer's web server:
#
#   load_test.sh MODE cmake srcdir builddir list version shipped ROWS -- VALUE...
#
# (release.sh says what the arguments are; clients.sh how each client runs,
# on a throw-away root of its own.)
#
# load  a web server on 127.0.0.1 serves a host folder of the test's own,
#       where the release before this one is published. For each of
#       apt-get, dnf, zypper and pacman, two clients loop in the background:
#       new users, each run in a fresh root, who install word, and an
#       upgrader, one root that installed the release before, which runs the
#       guide's upgrade command each time. While they loop, this release is
#       published over a link slowed to take about ten seconds, and each
#       loop goes on until it has run once after the publish ended. Every
#       run must pass: a 404, a size or checksum mismatch, a signature error
#       or any other failure fails the test, but for one kind, counted
#       apart: during the publish, the signature error of a file whose
#       signature is a file of its own (rpm-md's repomd.xml and
#       repomd.xml.asc, pacman's word.db and word.db.sig), fetched between
#       the two being replaced, which no order of copying can close. First,
#       the clients meet that state on purpose, so that the test knows it
#       by what they say.
#
# As root only, and exits 77 (skipped) otherwise or where python3, rsync or
# gpg is missing; a manager whose tools or packages are missing here is
# left out, and the test then ends as skipped where the rest passed.
. "$(dirname "$0")/release.sh"
. "$(dirname "$0")/clients.sh"

# The seconds that the slowed publish is to take, and the loops' bounds: no
# more runs than $most each, none begun later than $limit seconds after
# the loops started; a loop still running $grace seconds after that is
# stopped.
slow=10 most=400 limit=75 grace=45

# publish_release FOLDER VERSION RSYNC VALUE...: the release of VERSION in
# FOLDER published on the host, $www, by the publish step, copying with the
# program RSYNC; VALUE... are the release's values.
publish_release() {
    dir=$1 v=$2 rsync=$3
    shift 3
    "$cmake" "$@" -Dversion="$v" -Dout="$dir" -Dto="$www" -Dkey="$key" -Durl="$url" -Drsync="$rsync" \
        -Dworkdir="$tmp/publish" -P "$src/cmake/release/publish.cmake"
}

case $mode in
load) ;;
*)
    echo "usage: load_test.sh load cmake srcdir builddir list version shipped ROWS -- VALUE..."
    exit 2
    ;;
esac

root_only "the load test installs"
for t in /usr/bin/python3 rsync; do
    command -v $t > /dev/null || { echo "skipped: $t is missing (Debian's package ${t##*/})"; exit 77; }
done
command -v gpg > /dev/null || { echo "skipped: gpg is missing (apt-get install gnupg)"; exit 77; }
rsync=$(command -v rsync)
# Every request goes to the test's server, none through a proxy; what the
# clients keep for a while goes with the test (apt-get leaves a key in
# TMPDIR now and then).
unset http_proxy HTTP_PROXY https_proxy HTTPS_PROXY all_proxy ALL_PROXY
export no_proxy=127.0.0.1 NO_PROXY=127.0.0.1 TMPDIR="$tmp/tmp"
mkdir "$TMPDIR"

# The managers that can run here, each with the previous release's package
# and this one's, which the test makes into two releases of its own.
first=$tmp/first second=$tmp/second
mkdir -p "$first" "$second"
have() {
    for t in "$@"; do
        command -v "$t" > /dev/null || { unchecked "the clients of $m: $t is missing"; return 1; }
    done
}
# taken FILE WHAT DIR: FILE copied into DIR, where there is one; else the
# manager is left out for want of WHAT.
taken() {
    [ -f "$1" ] || { unchecked "the clients of $m: there is no $2"; return 1; }
    cp "$1" "$3/"
}
oldpkg=$(as_prev "${pkg:-none}")
managers=""
for m in apt dnf zypper pacman; do
    case $m in
    apt) have apt-get apt-ftparchive dpkg &&
             taken "$(old_deb)" "Debian package of $prev (Release.previous makes it, in a checkout)" "$first" &&
             taken "$out/$deb" "$deb (Release.make makes it)" "$second" ;;
    dnf | zypper) have $m rpm createrepo_c &&
                      taken "$(old_rpm)" "RPM of $prev (Release.previous makes it, in a checkout, where rpmbuild is)" "$first" &&
                      taken "$out/$rpm" "$rpm (Release.make makes it, where rpmbuild is)" "$second" ;;
    pacman) have pacman pacman-key repo-add bsdtar zstd &&
                { [ -n "$pkg" ] || { unchecked "the clients of pacman: no Arch port runs on $debian"; false; }; } &&
                taken "$fix/before/$pacdir/$pacman/$oldpkg" "$oldpkg (Release.repos makes it)" "$first" &&
                taken "$out/$pkg" "$pkg (Release.make makes it)" "$second" ;;
    esac && managers="$managers $m"
done
[ -n "$managers" ] || { echo "skipped: no manager can run here: not checked $skipped"; exit 77; }

# The server, which goes with the test however it ends, as do whatever is
# left running of the clients' loops and the agents of the keyrings that
# the clients made.
www=$tmp/www
mkdir -p "$www" "$tmp/runs" "$tmp/roots"
loops=""
# tree PID: PID and every process under it, the deepest first.
tree() {
    for c in $(ps -o pid= --ppid "$1" 2> /dev/null); do tree "$c"; done
    echo "$1"
}
# agents_off DIR: the gpg agent of each keyring in DIR stopped.
agents_off() {
    find "$1" \( -name pubring.kbx -o -name pubring.gpg \) 2> /dev/null | while read -r k; do
        gpgconf --homedir "${k%/*}" --kill all
    done 2> /dev/null
}
stop() {
    for p in $loops ${server:-}; do
        kill $(tree "$p") 2> /dev/null
    done
    wait 2> /dev/null
    agents_off "$tmp"
    rm -rf "$tmp"
}
trap stop EXIT
trap 'exit 1' HUP INT TERM
# Bounded in time even where the test itself is killed outright.
timeout 600 /usr/bin/python3 -u -m http.server --bind 127.0.0.1 --directory "$www" 0 > "$tmp/server.out" 2> "$tmp/server.log" &
server=$!
port=""
for i in $(seq 50); do
    port=$(sed -n 's/^Serving HTTP on 127\.0\.0\.1 port \([0-9]*\).*/\1/p' "$tmp/server.out")
    [ -n "$port" ] && break
    sleep 0.2
done
[ -n "$port" ] || { cat "$tmp/server.out" "$tmp/server.log"; fail "the web server did not start"; exit 1; }
url=http://127.0.0.1:$port

# The two releases, each signed with the key of the shared signed release
# (Release.repos), which the clients take as the one they checked, and its
# repositories made by the channels' own steps for the server's address:
# of the previous release's packages, its version given in place of this
# one's, and of this release's. The first is dated a minute before, so that
# no client takes the second's files for those it has.
[ -s "$fix/key" ] || { echo "FAIL: Release.repos made no signed release"; exit 1; }
key=$(cat "$fix/key")
cp -R "$fix/gnupg" "$tmp/gnupg" && export GNUPGHOME=$tmp/gnupg
for d in "$first" "$second"; do
    v=$version
    [ "$d" = "$first" ] && v=$prev
    "$cmake" "$@" -Dversion="$v" -Dmade="$d" -Dkey="$key" -Durl="$url" -P "$src/cmake/release/repos.cmake" > "$tmp/log" 2>&1 ||
        { cat "$tmp/log"; fail "the channels could not make the repositories of $v"; exit 1; }
    # Its sums, signed, as a signed release has them.
    (cd "$d" && find . -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort | xargs sha256sum > "$sums" &&
        gpg --batch --armor --local-user "$key" --detach-sign -o "$sumsig" "$sums") || fail "could not sign the sums of $v"
done
find "$first" -exec touch -h -d "@$(($(date +%s) - 60))" {} +

# The first release, published at full speed.
publish_release "$first" "$prev" "$rsync" "$@" > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "publishing $prev failed"; exit 1; }

# Each client, CLIENT, is MANAGER-new or MANAGER-up, and runs in
# $tmp/roots: a new user's each run in a fresh copy of the root
# $tmp/roots/CLIENT, set up as the guide has a user set one up; the
# upgrader's every run in that root itself, which installed $prev first.
# in_root MANAGER ROOT new|up: the manager's command to install word, or
# to upgrade it, in ROOT, as the guide has it.
in_root() {
    r=$2
    case $1-$3 in
    apt-new) apt_get "$r" -o Acquire::http::Proxy=DIRECT update && apt_get "$r" -o Acquire::http::Proxy=DIRECT install -y word ;;
    apt-up) apt_get "$r" -o Acquire::http::Proxy=DIRECT update &&
                apt_get "$r" -o Acquire::http::Proxy=DIRECT install -y --only-upgrade word ;;
    dnf-new) dnf_in "$r" install word ;;
    dnf-up) dnf_in "$r" upgrade --refresh word ;;
    # zypper locks the machine, not the root, unless told otherwise.
    zypper-*) export ZYPP_LOCKFILE_ROOT="$r"
              if [ "$3" = new ]; then zyp "$r" refresh && zyp "$r" install word
              else zyp "$r" refresh && zyp "$r" update word; fi ;;
    pacman-new) pac "$r" -Syu word ;;
    pacman-up) pac "$r" -Syu ;;
    esac
}
# version_in MANAGER ROOT: the version of word installed in ROOT, without
# the package release; nothing where there is none.
version_in() {
    case $1 in
    apt) installed "$2" ;;
    dnf | zypper) rpm --root "$2" -q --qf '%{VERSION}' word 2> /dev/null | grep -v 'not installed' ;;
    pacman) pac "$2" -Q word 2> /dev/null | sed -n 's/^word \(.*\)-[^-]*$/\1/p' ;;
    esac
}
# set_up MANAGER ROOT: a new root for the manager's clients, as a user sets
# one up from the guide, with the repository at the server's address.
set_up() {
    case $1 in
    apt) apt_root "$2" ;;
    dnf) dnf_root "$2" ;;
    zypper) zypper_root "$2" && ZYPP_LOCKFILE_ROOT=$2 zyp "$2" addrepo "$url/$dnfdir" word ;;
    pacman) pacman_root "$2" && sed -i "s|^Server = file://$www/|Server = $url/|" "$2/etc/pacman.conf" &&
                grep -qxF "Server = $url/$pacdir/\$arch" "$2/etc/pacman.conf" ;;
    esac
    agents_off "$2"
}
# clients.sh's roots take the repositories' files from $host.
host=$www
clients=""
for m in $managers; do
    t=$tmp/roots/$m-new u=$tmp/roots/$m-up
    { set_up $m "$t" && set_up $m "$u"; } > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "setting up the roots of $m failed"; exit 1; }
    in_root $m "$u" new > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "$m could not install $prev from the server"; exit 1; }
    same "the version that $m installed first" "$(version_in $m "$u")" "$prev"
    clients="$clients $m-new $m-up"
done
[ $bad = 0 ] || exit 1

now() { date +%s.%N; }
# run CLIENT N: the client's run N, what it says into $tmp/runs/CLIENT.N,
# and into $tmp/runs/CLIENT.N.after what was found after it: its exit
# status, the version of word that it left installed and what that word
# printed.
run() {
    m=${1%-*} r=$tmp/roots/$1 f=$tmp/runs/$1.$2
    if [ "${1#*-}" = new ]; then
        rm -rf "$r.$2" && cp -a "$r" "$r.$2" || return
        [ "$m" = zypper ] && cp "$r.zypp.conf" "$r.$2.zypp.conf"
        r=$r.$2
    fi
    in_root $m "$r" "${1#*-}" > "$f" 2>&1 < /dev/null
    { echo "exit status: $?"
      echo "installed: $(version_in $m "$r")"
      echo "word: $("$r/usr/bin/word" 2>&1 | head -n 2 | paste -sd' ')"; } > "$f.after" 2>&1
    if [ "${1#*-}" = new ]; then
        agents_off "$r"
        rm -rf "$r" "$r.zypp.conf" "$r.zypper.log"
    fi
}
# loop CLIENT: the client's runs, one after another, each a line of
# $tmp/runs/CLIENT, "N START END", until it has run once from start to end
# after the publish ended ($tmp/published), or it reaches the bounds.
loop() {
    n=0
    while [ $n -lt $most ] && [ "$(date +%s)" -lt "$deadline" ]; do
        after=no
        [ -e "$tmp/published" ] && after=yes
        n=$((n + 1))
        s=$(now)
        run "$1" $n
        echo "$n $s $(now)" >> "$tmp/runs/$1"
        [ $after = yes ] && break
    done
}

# What a failed run said, by the lines that tell the kind: 404, a file not
# found; mismatch, of its size or checksum; signature; and entry, a
# signature error of repomd.xml or pacman's database alone, each of whose
# signature is a file of its own. Lines that only follow from another, or
# only tell of the key, tell no kind.
notfound='(code|error):? 404\>|\<404 +[A-Z]|not found on medium|\[not found\]'
mismatch='[Hh]ash [Ss]um mismatch|unexpected size|[Cc]hecksum|[Dd]igest|[Ss]ize mismatch|expected size|does not match intended download|Maximum file size exceeded'
signature='[Ss]ignature|[Ss]igned|GPG|PGP|BADSIG|NO_PUBKEY|EXPKEYSIG'
entry="repomd\\.xml GPG signature verification error|Signature verification failed for (file )?'?repomd\\.xml|^error: word: signature from .* is invalid|^error: failed to update word \\(invalid or corrupted database \\(PGP signature\\)\\)"
follows='^error: failed to synchronize all databases|Some of the repositories have not been refreshed|Importing GPG key|^ *(Userid|Fingerprint|From) *:'
# zypper's notes on what a signature is for, after each signature error.
follows="$follows|Note: Signing data enables|were signed\\. Accepting data with no, wrong or unknown signature|This file was modified after it has been signed"
kind_of() {
    if grep -qE "$notfound" "$1"; then echo 404
    elif grep -qE "$mismatch" "$1"; then echo mismatch
    elif grep -E "$signature" "$1" | grep -vE "$entry" | grep -qvE "$follows"; then echo signature
    elif grep -qE "$entry" "$1"; then echo entry
    else echo other
    fi
}
# why RUN: the first two lines of the run's output that tell its kind.
why() {
    case $(kind_of "$1") in
    404) re=$notfound ;;
    mismatch) re=$mismatch ;;
    signature | entry) re=$signature ;;
    *) re='^(E|W|Error|error):|[Ee]rror|[Ff]ailed' ;;
    esac
    { grep -E "$re" "$1" | grep -vE "$follows" || tail -n 1 "$1"; } | sed 's/^ *//; s/  */ /g' | awk '!seen[$0]++' |
        head -n 2 | awk '{ printf "%s%s", (NR > 1 ? " | " : ""), $0 } END { print "" }' | cut -c 1-300
}

# The state that a client meets between an entry file and its signature
# being replaced, made on purpose on the host: the first release's
# repomd.xml and word.db each with the second's signature of its own,
# which a new user must refuse as an entry's signature error. And as a
# signature error that is not the entry's, a package changed after
# signing: pacman names the package and the repository alike (word: ...),
# and tells them apart only by the lines that follow.
# between KIND FILE WHAT: a new user of each manager of KIND (dnf, pacman)
# runs once with the host's FILE, in the repository of KIND, changed by the
# command WHAT, and must fail with a kind of error, $want, that tells so.
between() {
    hf=$www/$2
    [ -f "$hf" ] || return 0
    cp -p "$hf" "$tmp/kept" && (cd "${hf%/*}" && eval "$3") || { fail "could not change $2"; return; }
    for hm in $managers; do
        case $1-$hm in
        dnf-dnf | dnf-zypper | pacman-pacman) ;;
        *) continue ;;
        esac
        run $hm-new "${2##*/}"
        hr=$tmp/runs/$hm-new.${2##*/}
        got=$(kind_of "$hr")
        echo "$hm, $what: $got: $(why "$hr")"
        grep -qx 'exit status: 0' "$hr.after" && fail "$hm installed word with $what"
        [ "$got" = "$want" ] || { sed 's/^/  /' "$hr"; fail "$hm's error of $what is taken for \"$got\", not \"$want\""; }
    done
    cp -p "$tmp/kept" "$hf"
}
want=entry what="repomd.xml and the next release's repomd.xml.asc"
between dnf $dnfdir/repodata/repomd.xml.asc "cp '$second/$dnfdir/repodata/repomd.xml.asc' ."
want=entry what="word.db and the next release's word.db.sig"
between pacman $pacdir/$pacman/word.db.sig "cp '$second/$pacdir/$pacman/word.db.sig' ."
want=signature what="a package changed after signing"
between pacman $pacdir/$pacman/$oldpkg 'printf x | dd of=$oldpkg bs=1 seek=$(($(wc -c < $oldpkg) - 100)) conv=notrunc 2> /dev/null'
[ $bad = 0 ] || exit 1

# The slowed link: rsync at the rate that copies this release's
# repositories in about $slow seconds.
kib=$(find "$second/$aptdir" "$second/$dnfdir" "$second/$pacdir" -type f -printf '%s\n' 2> /dev/null |
      awk -v s=$slow '{ n += $1 } END { r = int(n / 1024 / s); print (r > 0 ? r : 1) }')
printf '#!/bin/sh\nexec %s --bwlimit=%s "$@"\n' "$rsync" "$kib" > "$tmp/slow-rsync"
chmod +x "$tmp/slow-rsync"

t0=$(now)
deadline=$(($(date +%s) + limit))
for c in $clients; do
    loop "$c" &
    loops="$loops $!"
done
# Each loop at work before the publish begins.
sleep 3
p0=$(now)
publish_release "$second" "$version" "$tmp/slow-rsync" "$@" > "$tmp/publish.log" 2>&1
st=$?
p1=$(now)
echo "$p1" > "$tmp/published"
[ $st = 0 ] || { cat "$tmp/publish.log"; fail "publishing $version (at $kib KiB/s) failed"; }
# The loops, each stopped that has not ended in time.
end=$((deadline + grace))
for p in $loops; do
    while kill -0 "$p" 2> /dev/null && [ "$(date +%s)" -lt "$end" ]; do sleep 0.5; done
    kill -0 "$p" 2> /dev/null && { kill $(tree "$p") 2> /dev/null; fail "a client's loop had not ended $grace seconds after its last run was due: stopped"; }
done
wait $loops 2> /dev/null
loops=""
at() { awk -v t="$1" -v t0="$t0" 'BEGIN { printf "%.1f", t - t0 }'; }
echo "published $version at $kib KiB/s in $(awk -v a="$p0" -v b="$p1" 'BEGIN { printf "%.1f", b - a }') s," \
    "from $(at "$p0") s to $(at "$p1") s of the clients' loops"

# Each run: passed, when the command ended with 0, warned of nothing
# (apt-get ends with 0 where an index failed to download), and left
# installed the release before or this one, after the publish this one,
# whose word runs; else failed, by its kind, or allowed.
: > "$tmp/table"
: > "$tmp/allowed"
: > "$tmp/instants"
: > "$tmp/failed"
for c in $clients; do
    m=${c%-*} n=0 during=0 failed=0 allowed=0 before=no after=no
    while read -r i s e; do
        n=$((n + 1))
        f=$tmp/runs/$c.$i
        when=$(awk -v s="$s" -v e="$e" -v a="$p0" -v b="$p1" 'BEGIN { print (s >= b ? "after" : e <= a ? "before" : "during") }')
        [ $when = during ] && during=$((during + 1))
        [ $when = after ] && after=yes
        awk -v s="$s" -v a="$p0" 'BEGIN { exit !(s < a) }' && before=yes
        got=$(sed -n 's/^installed: //p' "$f.after" 2> /dev/null)
        said=$(sed -n 's/^word: //p' "$f.after" 2> /dev/null)
        problem=""
        if ! grep -qx 'exit status: 0' "$f.after" 2> /dev/null; then
            problem=$(grep -m1 '^exit status: ' "$f.after" 2> /dev/null || echo "no exit status")
        elif [ $m = apt ] && grep -qE '^(W|E):' "$f"; then
            problem="apt-get warned"
        elif [ "$got" != "$version" ] && { [ "$got" != "$prev" ] || [ $when = after ]; }; then
            problem="ended with 0, but left installed \"$got\""
        elif [ -z "$said" ] || ! grep -qxF -e "$said" "$list"; then
            problem="ended with 0, but its word printed \"$said\""
        fi
        [ -z "$problem" ] && continue
        k=$(kind_of "$f")
        line="$c	$i	$(at "$s")	$(at "$e")	$when	$k: $(why "$f") [$problem]"
        if [ $k = entry ] && [ $when = during ]; then
            allowed=$((allowed + 1))
            echo "$line" >> "$tmp/allowed"
            case $m in
            pacman) echo "word.db $s $e" ;;
            *) echo "repomd.xml $s $e" ;;
            esac >> "$tmp/instants"
        else
            failed=$((failed + 1))
            echo "$line" >> "$tmp/failed"
        fi
    done < "$tmp/runs/$c"
    t="$n iterations, $during during the publish, $failed failed"
    [ $allowed = 0 ] || t="$t, $allowed allowed"
    echo "$m $(echo "${c#*-}" | sed 's/^up$/upgrade/'): $t" >> "$tmp/table"
    # The runs of each client cover the publish, from before it to after.
    [ $before = yes ] && [ $after = yes ] ||
        fail "the runs of $c do not cover the publish (one began before it: $before; one after it: $after)"
done
# merged < LINES: the lines of runs, CLIENT N START END WHEN WHAT, those of
# one client that say the same one after another as one.
merged() {
    awk -F '\t' 'function out() { if (n) printf "  %s #%s%s (%s s to %s s, %s the publish): %s\n", c, i,
                                    (n > 1 ? "-#" l ", " n " runs" : ""), s, e, w, t }
                 $1 != c || $5 != w || $6 != t || $2 != l + 1 { out(); c = $1; i = $2; s = $3; w = $5; t = $6; n = 0 }
                 { l = $2; e = $4; n++ } END { out() }'
}
echo "the clients' runs:"
sed 's/^/  /' "$tmp/table"
if [ -s "$tmp/allowed" ]; then
    echo "allowed, an entry file fetched between it and its signature being replaced:"
    merged < "$tmp/allowed"
fi
# Only for an instant: every run that met an entry file apart from its
# signature met it at one time, all of them running then.
for e in repomd.xml word.db; do
    awk -v e=$e -v t0="$t0" '$1 == e { if ($2 > s) s = $2; if (m == "" || $3 < m) m = $3 }
        END { if (m != "" && s > m) printf "%.1f %.1f\n", m - t0, s - t0 }' "$tmp/instants" > "$tmp/apart"
    [ -s "$tmp/apart" ] && fail "$e and its signature disagreed for longer than an instant: a run that met them so ended at $(cut -d' ' -f1 "$tmp/apart") s, another began at $(cut -d' ' -f2 "$tmp/apart") s"
done
echo "the server answered $(grep -c '"GET ' "$tmp/server.log") GET requests, $(grep -c '"GET [^"]*" 404 ' "$tmp/server.log") of them with 404"
if [ -s "$tmp/failed" ]; then
    fail "$(wc -l < "$tmp/failed") runs failed:"
    merged < "$tmp/failed"
fi

finish
