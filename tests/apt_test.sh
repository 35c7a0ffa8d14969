#!/bin/sh
# The apt repository of the signed release that Release.repos made, and the
# upgrade to this release from the one before it:
#
#   apt_test.sh MODE cmake srcdir builddir list version shipped ROWS -- VALUE...
#
# (release.sh says what the arguments are; clients.sh what the shared
# release holds.)
#
# apt          the apt repository, copied to a folder as to a host: apt-get
#              installs word from it into a throw-away root, with the source
#              that the release makes, and removes it; and refuses it signed
#              by another key, or with a Packages changed after signing,
#              installing nothing
# apt_upgrade  a throw-away root with the previous release's package,
#              installed by hand, and the repository's source: apt-get
#              upgrade offers this release, and apt-get install
#              --only-upgrade word installs it
#
# Each runs as root only, and exits 77 (skipped) otherwise, or where gpg,
# apt-ftparchive or apt-get is missing; apt_upgrade also where there is no
# package of the previous release.
. "$(dirname "$0")/release.sh"
. "$(dirname "$0")/clients.sh"

case $mode in
apt)
    apt_repo
    same "the apt repository's files" "$(cd "$a" && find . -type f ! -path '*/by-hash/*' | LC_ALL=C sort)" \
        "./dists/stable/InRelease
./dists/stable/Release
./dists/stable/Release.gpg
./dists/stable/main/binary-$debian/Packages
./dists/stable/main/binary-$debian/Packages.gz
./pool/main/$deb
./word.sources"
    cmp -s "$a/pool/main/$deb" "$out/$deb" || fail "the repository's $deb is not the release's"
    # Each index also by its sums, which apt takes it by, and which the
    # Release names: a publish never changes a file once written.
    grep -qx 'Acquire-By-Hash: yes' "$a/dists/stable/Release" || fail "the Release does not say Acquire-By-Hash: yes"
    for f in Packages Packages.gz; do
        i=$a/dists/stable/main/binary-$debian
        for h in SHA256 SHA512; do
            [ "$h" = SHA256 ] && sum=$(sha256sum "$i/$f" | cut -d' ' -f1)
            [ "$h" = SHA512 ] && sum=$(sha512sum "$i/$f" | cut -d' ' -f1)
            cmp -s "$i/$f" "$i/by-hash/$h/$sum" || fail "$f is not in by-hash/$h/ by its sum"
            grep -q "^ $sum .* main/binary-$debian/$f\$" "$a/dists/stable/Release" || fail "the Release does not name $f by its $h"
        done
    done
    same "the source's fields" "$(grep -v '^ ' "$a/word.sources")" "Types: deb
URIs: file://$host/$aptdir
Suites: stable
Components: main
Signed-By:"
    # The guide's check of the key in word.sources, as it stands there.
    cmd=$(grep -m1 'word.sources | gpg --show-keys$' "$guide" | sed 's/^ *//')
    [ -n "$cmd" ] || fail "${guide##*/} has no command that shows the key of word.sources"
    mkdir -m 700 "$tmp/reader"
    (cd "$a" && GNUPGHOME=$tmp/reader sh -c "$cmd") > "$tmp/keys" 2>&1
    grep -qF "$key" "$tmp/keys" || { cat "$tmp/keys"; fail "the command of ${guide##*/} does not show the key of word.sources"; }
    r=$tmp/root
    apt_root "$r"
    apt_get "$r" update > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "apt-get update from the repository failed"; }
    grep -E '^(W|E):' "$tmp/log" && fail "apt-get update warned of the above"
    apt_get "$r" install -y word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "apt-get install word failed"; }
    same "the version installed" "$(installed "$r")" "$version"
    runs "$r/usr/bin/word"
    apt_get "$r" remove -y word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "apt-get remove word failed"; }
    [ -e "$r/usr/bin/word" ] && fail "apt-get remove left /usr/bin/word"

    # What apt-get must refuse (Release.repos made each), each put on the
    # host in turn: it installs nothing then.
    what=""
    for v in "$fix"/refused/apt-*; do
        put apt "$v" || continue
        apt_root "$r"
        apt_get "$r" update > "$tmp/log" 2>&1
        apt_get "$r" install -y word >> "$tmp/log" 2>&1 && fail "apt-get installed word from $what"
        [ -z "$(installed "$r")" ] && [ ! -e "$r/usr/bin/word" ] || fail "apt-get left word installed from $what"
        grep -E '^(W|E):' "$tmp/log" | grep -v 'Unable to locate' | grep . > "$tmp/said" ||
            { cat "$tmp/log"; fail "apt-get said nothing of $what"; }
        echo "apt-get of $what:"
        sed 's/^/  /' "$tmp/said"
        # For the signature, or the checksum, not for any other failure.
        case $what in
        *"another key"*) says='NO_PUBKEY [0-9A-F]+' ;;
        *) says='Hash Sum mismatch' ;;
        esac
        grep -qE "$says" "$tmp/said" || fail "apt-get refused $what without saying \"$says\""
    done
    [ -n "$what" ] || fail "Release.repos made no apt repository to refuse"
    ;;
apt_upgrade)
    # A machine that has the previous release's package, installed by hand
    # before there was a repository, and then the repository's source.
    old=$(old_deb)
    [ -f "$old" ] || { echo "skipped: there is no $debian package of the previous release in $build/test-previous (Release.previous makes it, in a checkout)"; exit 77; }
    apt_repo
    r=$tmp/root
    apt_root "$r"
    dpkg --root="$r" --log="$r/var/log/dpkg.log" -i "$old" > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "dpkg -i of $old failed"; }
    same "the version installed first" "$(installed "$r")" "$prev"
    apt_get "$r" update > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "apt-get update from the repository failed"; }
    apt_get "$r" -s upgrade > "$tmp/log" 2>&1
    grep -qF "Inst word [$prev] ($version " "$tmp/log" || { cat "$tmp/log"; fail "apt-get upgrade does not offer $version for $prev"; }
    echo "apt-get -s upgrade offers: $(grep '^Inst ' "$tmp/log")"
    # As the guide has it: word alone.
    apt_get "$r" install -y --only-upgrade word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "apt-get install --only-upgrade word failed"; }
    same "the version that apt-get upgrade installed" "$(installed "$r")" "$version"
    debword "$out/$deb" "$tmp/word"
    cmp -s "$r/usr/bin/word" "$tmp/word" || fail "the word that apt-get upgrade installed is not $deb's"
    runs "$r/usr/bin/word"
    apt_get "$r" -s upgrade 2>&1 | grep '^Inst ' && fail "apt-get upgrade offers the above after the upgrade"
    ;;
*)
    echo "usage: apt_test.sh apt|apt_upgrade cmake srcdir builddir list version shipped ROWS -- VALUE..."
    exit 2
    ;;
esac

finish
