#!/bin/sh
# The rpm-md repository of the signed release that Release.repos made, by
# dnf and by zypper, and the upgrade to this release from the one before it:
#
#   rpmmd_test.sh MODE cmake srcdir builddir list version shipped ROWS -- VALUE...
#
# (release.sh says what the arguments are; clients.sh what the shared
# release holds.)
#
# dnf      the repository, on a host folder: dnf installs word from it into
#          an --installroot with the word.repo that the release makes,
#          gpgcheck and repo_gpgcheck on; and refuses it signed by another
#          key, or with an RPM changed after signing, installing nothing
# zypper   the same repository, which zypper takes too: zypper installs
#          word from it into a throw-away --root with the key that rpm took
#          in and the repository's address, as the guide has it; refuses
#          the copies that dnf refuses, for their signature or checksum;
#          and as armv7hl, armv6hl and i686, zypper's names, takes the RPMs
#          of armhf, armel and i386 from the one folder (skipped, 77, after
#          the rest, where this build makes none of one of them)
# dnf_upgrade, zypper_upgrade  a throw-away root with the previous
#          release's RPM, installed by rpm, that took the repository in as
#          it was: dnf check-update offers this release only with
#          --refresh, and right after it is published, dnf upgrade
#          --refresh word, or zypper refresh and update word, installs it
#
# Each runs as root only, and exits 77 (skipped) otherwise, or where gpg,
# rpm, createrepo_c, dnf or zypper is missing or no RPM was made; the
# upgrades also where there is no RPM of the previous release.
. "$(dirname "$0")/release.sh"
. "$(dirname "$0")/clients.sh"

# before CLIENT: for the upgrades of the rpm-md repository by CLIENT, dnf or
# zypper: the previous release's RPM as $old, which Release.previous makes
# (else exit 77), the throw-away root to be as $r, and on the host the
# repository as it was before this release, which Release.repos makes.
before() {
    old=$(old_rpm)
    [ -f "$old" ] || { echo "skipped: there is no $rpmarch RPM of the previous release in $build/test-previous (Release.previous makes it, in a checkout, where rpmbuild is)"; exit 77; }
    rpm_md_repo "$1"
    [ -d "$fix/before/dnf" ] || { echo "FAIL: Release.repos made no rpm-md repository of $prev"; exit 1; }
    r=$tmp/root
    publish dnf "$fix/before/dnf"
}
# upgraded WHAT: WHAT installed this release's RPM in $r, whose word is the
# Debian package's and runs.
upgraded() {
    same "the package that $1 installed" "$(rpm --root "$r" -q word 2>&1)" "${rpm%.rpm}"
    debword "$out/$deb" "$tmp/word"
    cmp -s "$r/usr/bin/word" "$tmp/word" || fail "the word that $1 installed is not $deb's"
    runs "$r/usr/bin/word"
}

case $mode in
dnf)
    rpm_md_repo dnf
    # Every RPM of the release, its source RPM aside, in the one folder.
    same "the dnf repository's files" "$(cd "$a" && find . -type f ! -path './repodata/*-*' | LC_ALL=C sort)" \
        "$( (cd "$fix/signed" && ls -- *.rpm | grep -vxF "$srpm"; printf '%s\n' repodata/repomd.xml repodata/repomd.xml.asc \
             repodata/repomd.xml.key word-signing-key.asc word.repo) | sed 's|^|./|' | LC_ALL=C sort)"
    for f in "$fix"/signed/*.rpm; do
        [ "${f##*/}" = "$srpm" ] && continue
        cmp -s "$a/${f##*/}" "$f" || fail "the repository's ${f##*/} is not the signed release's"
    done
    for f in repodata/repomd.xml.key word-signing-key.asc; do
        cmp -s "$a/$f" "$fix/signed/word-signing-key.asc" || fail "the repository's $f is not the release's key"
    done
    same "word.repo" "$(cat "$a/word.repo")" "[word]
name=word
baseurl=file://$host/$dnfdir
enabled=1
gpgcheck=1
repo_gpgcheck=1
gpgkey=file:///etc/pki/rpm-gpg/word-signing-key.asc
metadata_expire=1h"
    r=$tmp/root
    dnf_root "$r"
    dnf_in "$r" install word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "dnf install word failed"; }
    same "installed" "$(rpm --root "$r" -q word 2>&1)" "${rpm%.rpm}"
    runs "$r/usr/bin/word"
    # The guide tells of dnf's two questions about the key: for the
    # repository's signature, then for the package's.
    same "the times dnf asked to import the key" "$(grep -c '^Importing GPG key' "$tmp/log")" 2
    # With no one to answer and no -y, dnf takes no for the answer, and says
    # what the guide says it does.
    says=$(tr '\n' ' ' < "$guide" | grep -o 'and says `[^`]*`' | sed 's/^and says `//; s/`$//')
    [ -n "$says" ] || fail "${guide##*/} does not say what dnf says with no terminal"
    dnf_root "$r"
    dnf_asking "$r" install word < /dev/null > "$tmp/log" 2>&1
    [ -e "$r/usr/bin/word" ] && fail "dnf with no one to answer installed word"
    grep -qF "$says" "$tmp/log" || { cat "$tmp/log"; fail "dnf with no one to answer did not say \"$says\""; }
    echo "dnf with no one to answer: $(grep -F "$says" "$tmp/log")"

    # What dnf must refuse (Release.repos made each), each put on the host
    # in turn: it installs nothing then.
    what=""
    for v in "$fix"/refused/dnf-*; do
        put dnf "$v" || continue
        dnf_root "$r"
        dnf_in "$r" install word > "$tmp/log" 2>&1 && fail "dnf installed word from $what"
        [ -e "$r/usr/bin/word" ] && fail "dnf left word installed from $what"
        echo "dnf of $what:"
        grep -v -e '^ *$' -e '^Importing GPG key' -e '^ Userid' -e '^ Fingerprint' -e '^ From' "$tmp/log" | sed 's/^/  /'
        case $what in
        *RPM*) says='GPG check FAILED' ;;
        *) says='repomd.xml GPG signature verification error' ;;
        esac
        grep -qF "$says" "$tmp/log" || fail "dnf refused $what without saying \"$says\""
    done
    [ -n "$what" ] || fail "Release.repos made no dnf repository to refuse"
    ;;
zypper)
    rpm_md_repo zypper
    # As the guide has it: the key, checked by its fingerprint, taken in
    # by rpm, and the repository added by its address.
    r=$tmp/root
    zypper_root "$r"
    zypper_add "$r" > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "zypper addrepo failed"; }
    zyp "$r" refresh > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "zypper refresh failed"; }
    zyp "$r" install word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "zypper install word failed"; }
    same "installed" "$(rpm --root "$r" -q word 2>&1)" "${rpm%.rpm}"
    runs "$r/usr/bin/word"
    echo "zypper install word: $(rpm --root "$r" -q word 2>&1), which runs"

    # What zypper must refuse, the copies that dnf refuses, each put on the
    # host in turn: it installs nothing then.
    what=""
    for v in "$fix"/refused/dnf-*; do
        put dnf "$v" || continue
        zypper_root "$r"
        zypper_add "$r" > /dev/null 2>&1
        { zyp "$r" refresh && zyp "$r" install word; } > "$tmp/log" 2>&1 && fail "zypper installed word from $what"
        [ -e "$r/usr/bin/word" ] && fail "zypper left word installed from $what"
        echo "zypper of $what:"
        grep -E 'Signature|verif|[Dd]igest|BAD' "$tmp/log" | sed 's/^/  /'
        case $what in
        *"RPMs signed by another key"*) says='Signature verification failed [4-Signatures public key is not available]' ;;
        *RPM*) says='Payload SHA256 ALT digest: BAD' ;;
        *) says='Signature verification failed for repomd.xml' ;;
        esac
        grep -qF "$says" "$tmp/log" || { cat "$tmp/log"; fail "zypper refused $what without saying \"$says\""; }
    done
    [ -n "$what" ] || fail "Release.repos made no rpm-md repository to refuse"

    # zypper's own names of the architectures, armv7hl, armv6hl and i686,
    # take the RPMs of the release's armhf, armel and i386 from the one
    # folder, where their trees are built: a repository of the suite's RPMs,
    # looked at only.
    rm -rf "$tmp/all" && mkdir "$tmp/all" && cp "$out"/*.rpm "$tmp/all/" && rm -f "$tmp/all/$srpm"
    createrepo_c --quiet "$tmp/all"
    untried=""
    for arch in armv7hl armv6hl i686; do
        f=$(rpm_of "$arch")
        [ -n "$f" ] || { fail "no processor of the release has an RPM of $arch"; continue; }
        [ -f "$tmp/all/$f" ] || { untried="$untried $arch"; continue; }
        zypper_root "$r" "$arch"
        zyp "$r" addrepo --no-gpgcheck "file://$tmp/all" all > /dev/null 2>&1
        zyp "$r" install --download-only word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "zypper as $arch found no word"; }
        grep -qF "${f%.rpm} " "$tmp/log" || { cat "$tmp/log"; fail "zypper as $arch did not take $f"; }
        echo "zypper as $arch takes $f"
    done
    if [ -n "$untried" ] && [ $bad = 0 ]; then
        echo "skipped in part: zypper was not tried as$untried, since this build makes no RPM of it (its processor's cross compiler is missing)"
        exit 77
    fi
    ;;
dnf_upgrade)
    # The same, with the previous release's RPM installed by rpm, on a
    # machine that took the repository in while it held the previous
    # release, its metadata cached; then this release is published, and the
    # guide's command brings it at once.
    before dnf
    dnf_root "$r"
    rpm --root "$r" -i "$old" > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "rpm -i of $old failed"; }
    same "the package installed first" "$(rpm --root "$r" -q word 2>&1)" "$(rpm -qp "$old" 2> /dev/null)"
    dnf_in "$r" makecache > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "dnf makecache of the repository of $prev failed"; }
    publish dnf "$fix/signed/$dnfdir"
    dnf_in "$r" check-update > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "dnf check-update saw the new release without --refresh, so the metadata was not cached"; }
    dnf_in "$r" check-update --refresh > "$tmp/log" 2>&1
    st=$?
    { [ $st = 100 ] && grep -qE "^word\.$rpmarch +$version-$rel +word *\$" "$tmp/log"; } ||
        { cat "$tmp/log"; fail "dnf check-update --refresh (exit status $st) does not offer $version for $prev"; }
    echo "dnf check-update --refresh, right after the release: $(grep '^word\.' "$tmp/log")"
    dnf_in "$r" upgrade --refresh word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "dnf upgrade --refresh word failed"; }
    upgraded "dnf upgrade"
    dnf_in "$r" check-update > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "dnf check-update offers the above after the upgrade"; }
    ;;
zypper_upgrade)
    # The same, with zypper, as the guide has it: refresh, then update.
    before zypper
    zypper_root "$r"
    rpm --root "$r" -i "$old" > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "rpm -i of $old failed"; }
    { zypper_add "$r" && zyp "$r" refresh; } > "$tmp/log" 2>&1 ||
        { cat "$tmp/log"; fail "zypper refresh of the repository of $prev failed"; }
    publish dnf "$fix/signed/$dnfdir"
    { zyp "$r" refresh && zyp "$r" update word; } > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "zypper update word failed"; }
    echo "zypper refresh and update word, right after the release: $(rpm --root "$r" -q word 2>&1)"
    upgraded "zypper update"
    ;;
*)
    echo "usage: rpmmd_test.sh dnf|zypper|dnf_upgrade|zypper_upgrade cmake srcdir builddir list version shipped ROWS -- VALUE..."
    exit 2
    ;;
esac

finish
