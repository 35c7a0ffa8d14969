#!/bin/sh
# The pacman repository of the signed release that Release.repos made, and
# the upgrade to this release from the one before it:
#
#   pacman_test.sh MODE cmake srcdir builddir list version shipped ROWS -- VALUE...
#
# (release.sh says what the arguments are; clients.sh what the shared
# release holds.)
#
# pacman          the repository, on a host folder: pacman installs word
#                 from it into a throw-away --root with a keyring of its
#                 own, by the guide's pacman-key commands and lines of
#                 pacman.conf, SigLevel = Required; and refuses it signed by
#                 another key, its database or its package changed after
#                 signing, for their signature
# pacman_upgrade  a throw-away root that installed word from the
#                 repository as it was before this release: right after
#                 this release is published, pacman -Syu installs it
#
# Each runs as root only, and exits 77 (skipped) otherwise, or where gpg,
# pacman, pacman-key, repo-add, bsdtar or zstd is missing, or no Arch port
# runs on this processor; pacman_upgrade also where there is no Arch
# package of the previous release.
. "$(dirname "$0")/release.sh"
. "$(dirname "$0")/clients.sh"

case $mode in
pacman)
    pacman_repo
    same "the pacman repository's files" "$(cd "$a" && find . | LC_ALL=C sort)" \
        "$({ printf '%s\n' . ./word-signing-key.asc "./$pacman" "./$pacman/$pkg" "./$pacman/$pkg.sig"
             for f in db files; do for e in "" .sig .tar.gz .tar.gz.sig; do echo "./$pacman/word.$f$e"; done; done; } | LC_ALL=C sort)"
    for f in $pkg $pkg.sig; do
        cmp -s "$a/$pacman/$f" "$fix/signed/$f" || fail "the repository's $f is not the signed release's"
    done
    cmp -s "$a/word-signing-key.asc" "$fix/signed/word-signing-key.asc" || fail "the repository's key is not the release's"
    # As the guide has it: the key, checked by its fingerprint, taken in by
    # pacman-key and trusted, the repository in pacman.conf, and word
    # installed with the system brought up to date.
    grep -qF '`pacman -Syu --noconfirm word`' "$guide" || fail "${guide##*/} does not say pacman -Syu --noconfirm word"
    r=$tmp/root
    pacman_root "$r"
    pac "$r" -Syu word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "pacman -Syu word failed"; }
    same "installed" "$(pac "$r" -Q word 2>&1)" "word $version-$rel"
    runs "$r/usr/bin/word"
    pac "$r" -Qkk word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "pacman -Qkk word finds the files changed"; }
    echo "pacman -Syu word: $(pac "$r" -Q word 2>&1), which runs; pacman -Qkk: $(cat "$tmp/log")"
    pac "$r" -R word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "pacman -R word failed"; }
    [ -e "$r/usr/bin/word" ] && fail "pacman -R left /usr/bin/word"

    # What pacman must refuse (Release.repos made each), each put on the
    # host in turn: it installs nothing then.
    what=""
    for v in "$fix"/refused/pacman-*; do
        put pacman "$v" || continue
        pacman_root "$r"
        pac "$r" -Syu word > "$tmp/log" 2>&1 && fail "pacman installed word from $what"
        [ -e "$r/usr/bin/word" ] && fail "pacman left word installed from $what"
        echo "pacman of $what:"
        grep -E '^error:' "$tmp/log" | sed 's/^/  /'
        # For the signature, not for any other failure: that of the
        # database, or of the package.
        case $what in
        *package*) says='signature from "word test <test@word.invalid>" is invalid|invalid or corrupted package \(PGP signature\)' ;;
        *"another key"*) says="key \"$(cat "$fix/other")\" is unknown|invalid or corrupted database \\(PGP signature\\)" ;;
        *) says='signature from "word test <test@word.invalid>" is invalid|invalid or corrupted database \(PGP signature\)' ;;
        esac
        echo "$says" | tr '|' '\n' | while read -r e; do
            grep -qE "error: .*$e" "$tmp/log" || echo "FAIL: pacman refused $what without saying \"$e\""
        done | grep . && bad=1
    done
    [ -n "$what" ] || fail "Release.repos made no pacman repository to refuse"
    ;;
pacman_upgrade)
    # A machine that took the repository in while it held the previous
    # release, and installed word from it; then this release is published,
    # and the guide's pacman -Syu brings it at once.
    pacman_repo
    [ -d "$fix/before/pacman" ] || { echo "skipped: there is no Arch package of the previous release (Release.previous makes its Debian package, in a checkout)"; exit 77; }
    r=$tmp/root
    publish pacman "$fix/before/pacman"
    pacman_root "$r"
    pac "$r" -Syu word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "pacman -Syu word from the repository of $prev failed"; }
    same "the package installed first" "$(pac "$r" -Q word 2>&1)" "word $prev-$rel"
    publish pacman "$fix/signed/$pacdir"
    grep -qF '`pacman -Syu --noconfirm`' "$guide" || fail "${guide##*/} does not say pacman -Syu --noconfirm"
    pac "$r" -Syu > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "pacman -Syu failed"; }
    echo "pacman -Syu, right after the release: $(pac "$r" -Q word 2>&1)"
    same "the package that pacman -Syu installed" "$(pac "$r" -Q word 2>&1)" "word $version-$rel"
    debword "$out/$deb" "$tmp/word"
    cmp -s "$r/usr/bin/word" "$tmp/word" || fail "the word that pacman -Syu installed is not $deb's"
    runs "$r/usr/bin/word"
    ;;
*)
    echo "usage: pacman_test.sh pacman|pacman_upgrade cmake srcdir builddir list version shipped ROWS -- VALUE..."
    exit 2
    ;;
esac

finish
