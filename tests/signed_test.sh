#!/bin/sh
# The release signed with a throw-away key:
#
#   signed_test.sh signed cmake srcdir builddir list version shipped ROWS -- VALUE...
#
# (release.sh says what the arguments are.) It makes this processor's files
# with the key: its files are those of the manifest, the signed ones too,
# less those it says it did not make (release.sh's accounted);
# SHA256SUMS.asc and the RPM verify with the public key file
# and fail once a byte has changed, and the Arch package verifies by its
# .sig, and the source archive by its .sig, which source/ holds with it;
# the files are the unsigned ones but for the RPM's signature and the
# package's; no secret of the key is in any of them; and a key
# that cannot sign, one whose passphrase the agent does not hold, gpg
# missing, or a WORD_REPO_URL that the PKGBUILD of aur/ cannot hold, stops
# the release before it builds anything. The key has a
# passphrase, given to its agent first as RELEASING.md says. Skipped (77)
# where gpg is missing.
. "$(dirname "$0")/release.sh"

case $mode in
signed)
    command -v gpg > /dev/null || { echo "skipped: gpg is missing (apt-get install gnupg)"; exit 77; }
    keys
    # A key with a passphrase, which its agent does not hold: the release
    # stops at once, before it builds anything, and leaves nothing behind.
    echo allow-preset-passphrase > "$GNUPGHOME/gpg-agent.conf"
    gpgconf --kill gpg-agent
    pass=word-test-passphrase
    gpg --batch --pinentry-mode loopback --passphrase "$pass" --quick-gen-key "word locked <locked@word.invalid>" \
        ed25519 sign never > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "gpg cannot make a key with a passphrase"; }
    locked=$(gpg --batch --with-colons --list-secret-keys locked@word.invalid | awk -F: '$1 == "fpr" { print $10; exit }')
    gpgconf --kill gpg-agent
    release "$tmp/refused" "$@" -Dkey="$locked" && fail "the release went on with a key whose passphrase is not given"
    said=$(tr -s ' \n' '  ' < "$tmp/log" | grep -o 'No release: .*' | sed 's/ Call Stack .*//')
    case $said in
        *"the key $locked (WORD_SIGNING_KEY) cannot sign unattended"*gpg-preset-passphrase*) ;;
        *) cat "$tmp/log"; fail "with a key whose passphrase is not given, the release did not say so" ;;
    esac
    grep -E 'Making the files|Building|Scanning' "$tmp/log" && fail "the release built the above before it stopped"
    { [ -e "$tmp/refused" ] || [ -e "$tmp/refused-work" ]; } && fail "a release refused for the passphrase left files behind"
    echo "with a key whose passphrase the agent does not hold: $said"
    # The passphrase given to the agent as RELEASING.md says: the release is
    # signed with that key.
    for grip in $(gpg --batch --with-colons --with-keygrip --list-secret-keys "$locked" | awk -F: '$1 == "grp" { print $10 }'); do
        "$(gpgconf --list-dirs libexecdir)/gpg-preset-passphrase" --preset -P "$pass" "$grip" ||
            fail "gpg-preset-passphrase failed"
    done
    # A README that names no key, or another: each stops at once too,
    # before it builds anything (it says it made or built nothing), saying
    # what to write there, as does a WORD_REPO_URL that the PKGBUILD of aur/
    # cannot hold; and an unsigned release whose README names a key goes
    # on, as the suite's unsigned releases must on the commit of a signed
    # one.
    readme_of "$other" > "$tmp/other.md"
    readme_of "$locked" > "$tmp/locked.md"
    while IFS='|' read -r what values says; do
        release "$tmp/refused" "$@" $values && fail "the release went on with $what"
        tr -s ' \n' '  ' < "$tmp/log" | grep -qF -e "$says" || { cat "$tmp/log"; fail "with $what, the release did not say: $says"; }
        grep -E 'Making the files|Building|Scanning' "$tmp/log" && fail "the release built the above before it stopped"
        { [ -e "$tmp/refused" ] || [ -e "$tmp/refused-work" ]; } && fail "a release refused with $what left files behind"
        echo "with $what: $(tr -s ' \n' '  ' < "$tmp/log" | grep -o 'No release: .*' | sed 's/ Call Stack .*//')"
    done <<EOF2
a README that names no key|-Dkey=$locked|README.md does not name the key that signs the release; write "Key fingerprint: $locked" as its line
a README that names another key|-Dkey=$locked -Dreadme=$tmp/other.md|other.md does not name the key that signs the release
a WORD_REPO_URL with a $, which bash would expand in aur/'s PKGBUILD|-Dkey=$locked -Dreadme=$tmp/locked.md -Durl=https://example.org/\$HOME|WORD_REPO_URL is "https://example.org/\$HOME", which the PKGBUILD of aur/ cannot take
a WORD_REPO_URL with a ::, which makepkg takes for a file name's end|-Dkey=$locked -Dreadme=$tmp/locked.md -Durl=https://example.org/a::b|WORD_REPO_URL is "https://example.org/a::b", which the PKGBUILD of aur/ cannot take
EOF2
    release "$tmp/unsigned" "$@" -Dreadme="$tmp/locked.md" -Dwithout="git;rpmbuild;reuse;$(others | names)" ||
        { cat "$tmp/log"; fail "an unsigned release whose README names a key did not go on"; }
    rm -rf "$tmp/unsigned"
    key=$locked
    s=$tmp/signed
    signed "$s" "$@"
    cp "$tmp/log" "$tmp/release.log"
    grep -F 'Not signed' "$tmp/log" && fail "a release with a key said the above"
    accounted signed "$s" "$debian" "$(others_missing)"
    signedrpms=$(cd "$s" && ls | grep -xF "$(printf '%s\n' $rpms "$srpm")")
    sums "$s"
    # Every file that an unsigned release makes too is the unsigned
    # release's, but SHA256SUMS, the RPMs, which are signed in their header
    # (below), and those made of every processor's files, here of this one
    # alone.
    for f in $(awk -v p="$debian" '($1 == p || $1 == "-") && $3 == "always" && $4 !~ /\/$/ { print $4 }' "$build/release-manifest" |
               grep -vxF "$(printf '%s\n' "$sums" $signedrpms)"); do
        [ -e "$s/$f" ] || continue
        cmp -s "$s/$f" "$out/$f" || fail "the signed release's $f is not the unsigned one's"
    done
    # The image, of this processor alone, has another index, and the rest
    # of its blobs are the unsigned image's.
    index=$(sed 's/^sha256://' "$s/$(named ocidigest)")
    n=0
    for b in "$s/$(named oci)"/blobs/sha256/*; do
        [ "${b##*/}" = "$index" ] && continue
        cmp -s "$b" "$out/$(named oci)/blobs/sha256/${b##*/}" || fail "the signed release's image blob ${b##*/} is not the unsigned one's"
        n=$((n + 1))
    done
    same "the blobs of the signed release's image but its index" "$n" 3

    # As a user: the key imported from its file, into a GNUPGHOME of the
    # user's, is the key, and holds no secret.
    u=$tmp/user
    mkdir -m 700 "$u"
    GNUPGHOME=$u gpg --batch --import "$s/$signkey" 2> "$tmp/err" || { cat "$tmp/err"; fail "gpg cannot import word-signing-key.asc"; }
    same "the key in word-signing-key.asc" "$(GNUPGHOME=$u gpg --batch --with-colons --list-keys | awk -F: '$1 == "fpr" { print $10; exit }')" "$key"
    gpg --list-packets "$s/$signkey" 2>&1 | grep -q secret && fail "word-signing-key.asc holds a secret key"
    GNUPGHOME=$u gpg --batch --verify "$s/$sumsig" "$s/$sums" > "$tmp/gpg" 2>&1 &&
        grep -qF "using EDDSA key $key" "$tmp/gpg" || { cat "$tmp/gpg"; fail "gpg --verify $sumsig $sums fails"; }
    # The Arch package's signature, as pacman-key --verify checks it.
    if [ -n "$pkg" ]; then
        sig=$(named arch.sig "$debian")
        GNUPGHOME=$u gpg --batch --verify "$s/$sig" "$s/$pkg" > "$tmp/gpg" 2>&1 &&
            grep -qF "using EDDSA key $key" "$tmp/gpg" || { cat "$tmp/gpg"; fail "gpg --verify $sig $pkg fails"; }
    fi
    # The source archive's signature, as makepkg checks it, and the folder
    # of the two that the host keeps.
    if [ -f "$s/$srcball" ]; then
        sig=$(named source.sig)
        GNUPGHOME=$u gpg --batch --verify "$s/$sig" "$s/$srcball" > "$tmp/gpg" 2>&1 &&
            grep -qF "using EDDSA key $key" "$tmp/gpg" || { cat "$tmp/gpg"; fail "gpg --verify $sig $srcball fails"; }
        d=$s/$(named sources)
        same "the files of $(named sources)/" "$(ls -A "$d" 2>&1)" "$(printf '%s\n' "$srcball" "$sig")"
        for f in "$srcball" "$sig"; do
            cmp -s "$d/$f" "$s/$f" || fail "$(named sources)/$f is not the release's $f"
        done
    fi
    # SHA256SUMS with one byte changed, the first letter of a sum.
    sed '1s/[a-f]/0/' "$s/$sums" > "$tmp/changed-sums"
    cmp -s "$tmp/changed-sums" "$s/$sums" && fail "no byte of $sums changed"
    if GNUPGHOME=$u gpg --batch --verify "$s/$sumsig" "$tmp/changed-sums" > "$tmp/gpg" 2>&1; then
        fail "gpg --verify passes a $sums changed after signing"
    else
        grep -q 'BAD signature' "$tmp/gpg" || { cat "$tmp/gpg"; fail "gpg did not say BAD signature of a changed $sums"; }
        echo "gpg --verify of a changed $sums: $(grep 'BAD signature' "$tmp/gpg")"
    fi
    gpgconf --kill all

    # The RPMs, with the key imported into a database of rpm's own.
    if [ -n "$signedrpms" ]; then
        db=$tmp/rpmdb
        rpm --dbpath "$db" --import "$s/$signkey" || fail "rpm cannot import word-signing-key.asc"
        # What follows the lead and the signature header: the header and
        # the payload, which the signature covers.
        body() {
            set -- "$1" $(od -An -tu1 -j104 -N8 "$1")
            tail -c +$(( 96 + 16 + (16 * ((($2 << 24) + ($3 << 16) + ($4 << 8) + $5)) + (($6 << 24) + ($7 << 16) + ($8 << 8) + $9) + 7) / 8 * 8 + 1 )) "$1"
        }
        for r in $signedrpms; do
            p=$s/$r
            same "the check of $r" "$(rpm --dbpath "$db" -K "$p" 2>&1)" "$p: digests signatures OK"
            same "the key that signed $r" "$(rpm -qp --qf '%{DSAHEADER:pgpsig}' "$p" 2> /dev/null | sed 's/.*Key ID //')" \
                "$(echo "$key" | tail -c 17 | tr A-F a-f)"
            # One byte of the payload changed.
            cp "$p" "$tmp/changed.rpm"
            printf x | dd of="$tmp/changed.rpm" bs=1 seek=$(( $(wc -c < "$p") - 100 )) conv=notrunc 2> /dev/null
            # Refused for the payload that the signed header's digest covers,
            # not for any other failure: rpm -K ends with 1 then.
            rpm --dbpath "$db" -K "$tmp/changed.rpm" > "$tmp/k" 2>&1
            st=$?
            rpm --dbpath "$db" -Kv "$tmp/changed.rpm" > "$tmp/kv" 2>&1
            if [ $st = 0 ]; then
                fail "rpm -K passes $r changed after signing"
            elif [ "$(cat "$tmp/k")" != "$tmp/changed.rpm: DIGESTS SIGNATURES NOT OK" ] ||
                 ! grep -qE '^ +Payload SHA256 digest: BAD' "$tmp/kv" || ! grep -qE '^ +Header .* Signature, key ID [0-9a-f]+: OK$' "$tmp/kv"; then
                cat "$tmp/k" "$tmp/kv"
                fail "rpm -K refused $r changed after signing (exit status $st), but not for its payload's digest"
            else
                echo "rpm -K of a changed $r: $(cat "$tmp/k"); $(grep 'Payload SHA256 digest' "$tmp/kv" | sed 's/ (.*//; s/^ *//')"
            fi
            # Its signature taken off, the header and payload are the unsigned
            # RPM's bytes; rpm keeps the smaller room for a signature that
            # signing left, so the signature header is not.
            cp "$p" "$tmp/delsign.rpm"
            rpmsign --delsign "$tmp/delsign.rpm" > /dev/null 2>&1 || fail "rpmsign --delsign $r failed"
            same "the signature left on $r after --delsign" \
                "$(rpm -qp --qf '%{DSAHEADER:pgpsig}%{RSAHEADER:pgpsig}' "$tmp/delsign.rpm" 2> /dev/null)" "(none)(none)"
            body "$tmp/delsign.rpm" > "$tmp/signed.body"
            body "$out/$r" > "$tmp/unsigned.body"
            [ -s "$tmp/signed.body" ] && cmp -s "$tmp/signed.body" "$tmp/unsigned.body" ||
                fail "$r, its signature taken off, is not the unsigned $r after the signature header"
        done
    fi

    # No secret of the key in the release, in what it said, or in the build
    # tree: none of the lines of its armored secret export that the public
    # export does not have.
    gpg --batch --armor --export "$key" > "$tmp/public.asc"
    gpg --batch --pinentry-mode loopback --passphrase "$pass" --armor --export-secret-keys "$key" | grep -vxF -f "$tmp/public.asc" | grep -E '^[A-Za-z0-9+/]{20,}' > "$tmp/secret"
    [ -s "$tmp/secret" ] || fail "no secret lines to look for"
    grep -rlF -f "$tmp/secret" "$s" "$tmp/release.log" "$build" 2> /dev/null && fail "the files above hold the secret key"
    grep -rl 'PRIVATE KEY' "$s" "$tmp/release.log" && fail "the files above hold a private key block"
    # (gpg keeps a secret key as KEYGRIP.key; the repository's repomd.xml.key
    # is the public key, for zypper.)
    # (Release.repos keeps its throw-away keyring, $fix/gnupg, for the tests
    # that publish.)
    find "$s" "$build" -regextype posix-extended -path "$build/test-repos/gnupg" -prune -o \
        \( -type s -o -name 'private-keys-v1.d' -o -regex '.*/[0-9A-F]{40}\.key' \) -print |
        grep . && fail "gpg's files are in the release or the build tree"

    # What stops a release with a key, each with what it says; each leaves
    # nothing behind.
    while IFS='|' read -r what values says; do
        if release "$tmp/refused" "$@" $values; then
            fail "the release went on with $what"
        elif ! tr -s ' \n' '  ' < "$tmp/log" | grep -qF -e "$says"; then
            cat "$tmp/log"
            fail "with $what, the release did not say: $says"
        else
            echo "with $what: $(tr -s ' \n' '  ' < "$tmp/log" | grep -o 'No release: .*' | sed 's/ Call Stack .*//')"
        fi
        { [ -e "$tmp/refused" ] || [ -e "$tmp/refused-work" ]; } && fail "a release refused with $what left files behind"
    done <<EOF2
a name, not a fingerprint|-Dkey=word|WORD_SIGNING_KEY is "word", which is not a key's whole fingerprint
a key of which only the public part is here|-Dkey=$other|gpg has no secret key $other (WORD_SIGNING_KEY)
a key that cannot sign|-Dkey=$certonly|the key $certonly (WORD_SIGNING_KEY) cannot sign
gpg missing|-Dkey=$key -Dwithout=gpg|WORD_SIGNING_KEY is given, and gpg is missing
EOF2
    rm -rf "$s"
    ;;
*)
    echo "usage: signed_test.sh signed cmake srcdir builddir list version shipped ROWS -- VALUE..."
    exit 2
    ;;
esac

finish
