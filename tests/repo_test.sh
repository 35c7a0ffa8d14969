#!/bin/sh
# The apt, rpm-md and pacman repositories of a signed release, and the
# upgrade to this release from the one before it:
#
#   repo_test.sh MODE cmake srcdir builddir list version shipped ROWS -- VALUE...
#
# (release.sh says what the arguments are.)
#
# repos    the signed release that the tests below share (release.sh
#          says what it holds), made once, as root only: its key signs,
#          and another key of its own makes the copies of its repositories
#          that apt-get, dnf, zypper and pacman must refuse; and the
#          repositories as they were before this release
# apt      the apt repository, copied to a folder as to a host: apt-get
#          installs word from it into a throw-away root, with the source
#          that the release makes, and removes it; and refuses it signed by
#          another key, or with a Packages changed after signing, installing
#          nothing (as root only)
# dnf      the dnf repository, on a host folder in the same way: dnf
#          installs word from it into an --installroot with the word.repo
#          that the release makes, gpgcheck and repo_gpgcheck on; and
#          refuses it signed by another key, or with an RPM changed after
#          signing, installing nothing (as root only)
# zypper   the same repository, which zypper takes too: zypper installs
#          word from it into a throw-away --root with the key that rpm took
#          in and the repository's address, as the README has it; refuses
#          the copies that dnf refuses, for their signature or checksum;
#          and as armv7hl and i686, zypper's names, takes the RPMs of armhf
#          and i386 from the one folder (as root only)
# pacman   the pacman repository, on a host folder in the same way:
#          pacman installs word from it into a throw-away --root with a
#          keyring of its own, by the README's pacman-key commands and
#          lines of pacman.conf, SigLevel = Required; and refuses it signed
#          by another key, its database or its package changed after
#          signing, for their signature (as root only)
# previous makes the package and the RPM of the release before this one,
#          the changelog's second entry, from its commit into
#          builddir/test-previous
# apt_upgrade, dnf_upgrade, zypper_upgrade, pacman_upgrade  a throw-away
#          root with the previous release's package, installed by hand, or
#          by pacman from the repository as it was, and the repository's
#          source: apt-get upgrade and dnf check-update offer this release,
#          and right after it is published apt-get install --only-upgrade
#          word, dnf upgrade --refresh word, zypper refresh and update word
#          and pacman -Syu install it (as root only)
#
# repos exits 77 (skipped) where gpg is missing, apt where gpg or
# apt-ftparchive is, dnf where gpg, rpm, createrepo_c or dnf is, zypper
# where zypper is, or no RPM was made; pacman where pacman, pacman-key,
# repo-add, bsdtar or zstd is, or no Arch port runs on this processor;
# previous outside a checkout, and the upgrades also where it made no
# package.
. "$(dirname "$0")/release.sh"

# before CLIENT: for the upgrades of the rpm-md repository by CLIENT, dnf or
# zypper: the previous release's RPM as $old, which Release.previous makes
# (else exit 77), the throw-away root to be as $r, and on the host the
# repository as it was before this release, which Release.repos makes.
before() {
    old=$build/test-previous/word-$prev-1.$rpmarch.rpm
    [ -f "$old" ] || { echo "skipped: there is no RPM of the previous release, $old (Release.previous makes it, in a checkout, where rpmbuild is)"; exit 77; }
    rpm_md_repo "$1"
    [ -d "$fix/before/dnf" ] || { echo "FAIL: Release.repos made no rpm-md repository of $prev"; exit 1; }
    r=$tmp/root
    publish dnf "$fix/before/dnf"
}
# upgraded WHAT: WHAT installed this release's RPM in $r, whose word is the
# Debian package's and runs.
upgraded() {
    same "the package that $1 installed" "$(rpm --root "$r" -q word 2>&1)" "word-$version-1.$rpmarch"
    debword "$out/$deb" "$tmp/word"
    cmp -s "$r/usr/bin/word" "$tmp/word" || fail "the word that $1 installed is not $deb's"
    runs "$r/usr/bin/word"
}

case $mode in
repos)
    rm -rf "$fix"
    root_only "each test of the repositories installs"
    command -v gpg > /dev/null || { echo "skipped: gpg is missing (apt-get install gnupg)"; exit 77; }
    keys
    mkdir -p "$host" "$fix/refused"
    # With a slash at its end, which the URLs made of it must not double.
    export WORD_REPO_URL=file://$host/
    signed "$fix/signed" "$@"
    unset WORD_REPO_URL
    echo "$key" > "$fix/key"
    echo "$other" > "$fix/other"
    # What apt-get and dnf must refuse, each a copy of a repository of the
    # release changed in its folder FOLDER: KIND|WHAT|FOLDER|CHANGE.
    n=0
    while IFS='|' read -r kind what folder change; do
        [ -d "$fix/signed/$kind" ] || continue
        n=$((n + 1))
        v=$fix/refused/$kind-$n
        mkdir "$v" && cp -R "$fix/signed/$kind" "$v/repo" && echo "$what" > "$v/what" || fail "could not copy the $kind repository"
        (cd "$v/repo/$folder" && eval "$change") > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "could not make $what for $kind"; }
    done <<EOF2
apt|a repository signed by another key|dists/stable|rm InRelease Release.gpg && GNUPGHOME=$tmp/other gpg --batch --armor --clearsign -o InRelease Release && GNUPGHOME=$tmp/other gpg --batch --armor --detach-sign -o Release.gpg Release
apt|a Packages changed after signing|dists/stable|p=main/binary-$debian/Packages && sed -i 's/^Version: .*/Version: 9.9.9/' \$p && gzip -9nc \$p > \$p.gz
dnf|a repository signed by another key|.|rm repodata/repomd.xml.asc && GNUPGHOME=$tmp/other gpg --batch --armor --detach-sign -o repodata/repomd.xml.asc repodata/repomd.xml
dnf|a repomd.xml changed after signing|.|sed -i 's|<revision>|<revision>1|' repodata/repomd.xml
dnf|an RPM changed after signing, its repository made again and signed|.|printf x | dd of=$rpm bs=1 seek=\$((\$(wc -c < $rpm) - 100)) conv=notrunc && createrepo_c --quiet . && rm repodata/repomd.xml.asc && gpg --batch --armor --local-user $key --detach-sign -o repodata/repomd.xml.asc repodata/repomd.xml
pacman|a repository signed by another key|$pacman|for f in word.db word.db.tar.gz; do GNUPGHOME=$tmp/other gpg --batch --yes --detach-sign -o \$f.sig \$f; done
pacman|a database changed after signing|$pacman|mkdir ../db && bsdtar -xf word.db -C ../db && sed -i 's/^$version-1\$/9.9.9-1/' ../db/*/desc && (cd ../db && bsdtar -czf - *) > word.db && rm -r ../db && cp word.db word.db.tar.gz
pacman|a package changed after signing|$pacman|printf x | dd of=$pkg bs=1 seek=\$((\$(wc -c < $pkg) - 100)) conv=notrunc
EOF2
    # The rpm-md repository as it was before this release was published, of
    # the previous release's RPM alone, signed with the same key, which the
    # upgrades have a machine take in first: $fix/before/dnf.
    old=$build/test-previous/word-$prev-1.$rpmarch.rpm
    b=$fix/before/dnf
    if [ -f "$old" ] && [ -d "$fix/signed/dnf" ]; then
        mkdir -p "$b/repodata" && cp "$old" "$b/" && cp "$fix/signed/dnf/word-signing-key.asc" "$fix/signed/dnf/word.repo" "$b/" &&
            rpmsign --addsign --define "_gpg_name $key" --define "__gpg $(command -v gpg)" "$b/${old##*/}" > "$tmp/log" 2>&1 &&
            createrepo_c --quiet "$b" && cp "$b/word-signing-key.asc" "$b/repodata/repomd.xml.key" &&
            gpg --batch --armor --local-user "$key" --detach-sign -o "$b/repodata/repomd.xml.asc" "$b/repodata/repomd.xml" ||
            { cat "$tmp/log"; fail "could not make the rpm-md repository of $prev"; }
    fi
    # The pacman repository as it was before: the Arch package that this
    # release's channel would have made of the previous one, which had
    # none, with its version and the previous Debian package's word,
    # signed with the same key, in $fix/before/pacman.
    olddeb=$build/test-previous/word_${prev}_$debian.deb
    b=$fix/before/pacman
    if [ -n "$pkg" ] && [ -f "$olddeb" ] && [ -d "$fix/signed/pacman" ]; then
        oldpkg=word-$prev-1-$pacman.pkg.tar.zst
        x=$tmp/oldpkg
        mkdir -p "$x" "$b/$pacman" && tar -I zstd -xf "$fix/signed/$pkg" -C "$x" && debword "$olddeb" "$x/usr/bin/word" &&
            chmod 755 "$x/usr/bin/word" && sed -i "s/^pkgver = .*/pkgver = $prev-1/" "$x/.PKGINFO" &&
            (cd "$x" && bsdtar -cf - --format=mtree --options='!all,use-set,type,uid,gid,mode,time,size,md5,sha256,link' .PKGINFO usr |
                gzip -9n > .MTREE && tar --create --owner=0 --group=0 --numeric-owner .PKGINFO .MTREE usr | zstd -q > "$b/$pacman/$oldpkg") &&
            gpg --batch --local-user "$key" --detach-sign -o "$b/$pacman/$oldpkg.sig" "$b/$pacman/$oldpkg" &&
            repo-add --quiet --nocolor --sign --key "$key" "$b/$pacman/word.db.tar.gz" "$b/$pacman/$oldpkg" > "$tmp/log" 2>&1 &&
            cp "$fix/signed/pacman/word-signing-key.asc" "$b/" || { cat "$tmp/log"; fail "could not make the pacman repository of $prev"; }
    fi
    echo "for the repository tests: $(ls "$fix/signed" | paste -sd' '), $n repositories to refuse, and the rpm-md and pacman repositories of $prev"
    ;;
apt)
    apt_repo
    same "the apt repository's files" "$(cd "$a" && find . -type f | LC_ALL=C sort)" \
        "./dists/stable/InRelease
./dists/stable/Release
./dists/stable/Release.gpg
./dists/stable/main/binary-$debian/Packages
./dists/stable/main/binary-$debian/Packages.gz
./pool/main/$deb
./word.sources"
    cmp -s "$a/pool/main/$deb" "$out/$deb" || fail "the repository's $deb is not the release's"
    same "the source's fields" "$(grep -v '^ ' "$a/word.sources")" "Types: deb
URIs: file://$host/apt
Suites: stable
Components: main
Signed-By:"
    # The README's check of the key in word.sources, as it stands there.
    cmd=$(grep -m1 'word.sources | gpg --show-keys$' "$src/README.md" | sed 's/^ *//')
    [ -n "$cmd" ] || fail "README.md has no command that shows the key of word.sources"
    mkdir -m 700 "$tmp/reader"
    (cd "$a" && GNUPGHOME=$tmp/reader sh -c "$cmd") > "$tmp/keys" 2>&1
    grep -qF "$key" "$tmp/keys" || { cat "$tmp/keys"; fail "the README's command does not show the key of word.sources"; }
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
dnf)
    rpm_md_repo dnf
    # Every RPM of the release, its source RPM aside, in the one folder.
    same "the dnf repository's files" "$(cd "$a" && find . -type f ! -path './repodata/*-*' | LC_ALL=C sort)" \
        "$( (cd "$fix/signed" && ls -- *.rpm | grep -v '\.src\.rpm$'; printf '%s\n' repodata/repomd.xml repodata/repomd.xml.asc \
             repodata/repomd.xml.key word-signing-key.asc word.repo) | sed 's|^|./|' | LC_ALL=C sort)"
    for f in "$fix"/signed/*.rpm; do
        case $f in *.src.rpm) continue ;; esac
        cmp -s "$a/${f##*/}" "$f" || fail "the repository's ${f##*/} is not the signed release's"
    done
    for f in repodata/repomd.xml.key word-signing-key.asc; do
        cmp -s "$a/$f" "$fix/signed/word-signing-key.asc" || fail "the repository's $f is not the release's key"
    done
    same "word.repo" "$(cat "$a/word.repo")" "[word]
name=word
baseurl=file://$host/dnf
enabled=1
gpgcheck=1
repo_gpgcheck=1
gpgkey=file://$host/dnf/word-signing-key.asc
metadata_expire=1h"
    r=$tmp/root
    dnf_root "$r"
    dnf_in "$r" install word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "dnf install word failed"; }
    same "installed" "$(rpm --root "$r" -q word 2>&1)" "word-$version-1.$rpmarch"
    runs "$r/usr/bin/word"
    # The README tells of dnf's two questions about the key: for the
    # repository's signature, then for the package's.
    same "the times dnf asked to import the key" "$(grep -c '^Importing GPG key' "$tmp/log")" 2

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
    # As the README has it: the key, checked by its fingerprint, taken in
    # by rpm, and the repository added by its address.
    r=$tmp/root
    zypper_root "$r"
    zyp "$r" addrepo "file://$host/dnf" word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "zypper addrepo failed"; }
    zyp "$r" refresh > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "zypper refresh failed"; }
    zyp "$r" install word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "zypper install word failed"; }
    same "installed" "$(rpm --root "$r" -q word 2>&1)" "word-$version-1.$rpmarch"
    runs "$r/usr/bin/word"
    echo "zypper install word: $(rpm --root "$r" -q word 2>&1), which runs"

    # What zypper must refuse, the copies that dnf refuses, each put on the
    # host in turn: it installs nothing then.
    what=""
    for v in "$fix"/refused/dnf-*; do
        put dnf "$v" || continue
        zypper_root "$r"
        zyp "$r" addrepo "file://$host/dnf" word > /dev/null 2>&1
        { zyp "$r" refresh && zyp "$r" install word; } > "$tmp/log" 2>&1 && fail "zypper installed word from $what"
        [ -e "$r/usr/bin/word" ] && fail "zypper left word installed from $what"
        echo "zypper of $what:"
        grep -E 'Signature|verif|[Dd]igest|BAD' "$tmp/log" | sed 's/^/  /'
        case $what in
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
    rm -rf "$tmp/all" && mkdir "$tmp/all" && cp "$out"/*.rpm "$tmp/all/" && rm -f "$tmp/all"/*.src.rpm
    createrepo_c --quiet "$tmp/all"
    for arch in armv7hl armv6hl i686; do
        [ -f "$tmp/all/word-$version-1.$arch.rpm" ] || { echo "not looked at: the release has no $arch RPM here"; continue; }
        zypper_root "$r" "$arch"
        zyp "$r" addrepo --no-gpgcheck "file://$tmp/all" all > /dev/null 2>&1
        zyp "$r" install --download-only word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "zypper as $arch found no word"; }
        grep -qF "word-$version-1.$arch " "$tmp/log" || { cat "$tmp/log"; fail "zypper as $arch did not take word-$version-1.$arch.rpm"; }
        echo "zypper as $arch takes word-$version-1.$arch.rpm"
    done
    ;;
pacman)
    pacman_repo
    same "the pacman repository's files" "$(cd "$a" && find . | LC_ALL=C sort)" \
        "$({ printf '%s\n' . ./word-signing-key.asc "./$pacman" "./$pacman/$pkg" "./$pacman/$pkg.sig"
             for f in db files; do for e in "" .sig .tar.gz .tar.gz.sig; do echo "./$pacman/word.$f$e"; done; done; } | LC_ALL=C sort)"
    for f in $pkg $pkg.sig; do
        cmp -s "$a/$pacman/$f" "$fix/signed/$f" || fail "the repository's $f is not the signed release's"
    done
    cmp -s "$a/word-signing-key.asc" "$fix/signed/word-signing-key.asc" || fail "the repository's key is not the release's"
    # As the README has it: the key, checked by its fingerprint, taken in by
    # pacman-key and trusted, the repository in pacman.conf, and word
    # installed with the system brought up to date.
    grep -qF '`pacman -Syu --noconfirm word`' "$src/README.md" || fail "the README does not say pacman -Syu --noconfirm word"
    r=$tmp/root
    pacman_root "$r"
    pac "$r" -Syu word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "pacman -Syu word failed"; }
    same "installed" "$(pac "$r" -Q word 2>&1)" "word $version-1"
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
previous)
    # The previous release, made by the release target of its own commit, as
    # RELEASING.md makes every release: the commit tagged v<version>, for the
    # changelog's second entry, or where there is no tag, the commit that
    # added that entry, which is the one tagged. Into test-previous/ of this
    # build, where apt_upgrade and dnf_upgrade take its packages.
    p=$build/test-previous
    rm -rf "$p"
    checkout || { echo "skipped: $src is not a git checkout, so there is no commit to build the previous release from"; exit 77; }
    [ -n "$prev" ] || { echo "skipped: the changelog has no entry before $version's"; exit 77; }
    c=$(git -C "$src" rev-parse -q --verify "refs/tags/v$prev^{commit}") ||
        c=$(git -C "$src" log --format=%H -S"word ($prev) " -- changelog | tail -n1)
    if [ -z "$c" ]; then
        if [ "$(git -C "$src" rev-parse --is-shallow-repository)" = true ]; then
            echo "skipped: this clone is shallow and has not the commit of $prev (git fetch --unshallow)"
            exit 77
        fi
        fail "no commit of $prev: no tag v$prev, and no commit added its entry to the changelog"
        exit 1
    fi
    same "the latest entry of $c's changelog" "$(git -C "$src" show "$c:changelog" | sed -n '1s/^word (\([^)]*\)).*/\1/p')" "$prev"
    mkdir "$tmp/prev"
    git -C "$src" archive "$c" | tar -x -C "$tmp/prev" || { fail "git archive $c failed"; exit 1; }
    # Only this processor's files, which the upgrades install: with the
    # commit's target release-files, or before there was one (1.1.0), with
    # its driver, every other processor of its cmake/targets.txt taken to be
    # missing.
    jobs=$("$cmake" -P "$src/cmake/modules/jobs.cmake" 2>&1)
    (cd "$tmp/prev" && "$cmake" -S . -B build -DBUILD_TESTING=OFF &&
     if "$cmake" --build build --target help | grep -q '[ .]release-files$'; then
         "$cmake" --build build -j "$jobs" --target release-files && mv build/release-files build/release
     else
         "$cmake" --build build -j "$jobs" --target word man &&
             "$cmake" -Dconfig="$tmp/prev/build/release-config.cmake" -Dout="$tmp/prev/build/release" \
                 -Dwithout="git;reuse;$(sed -n 's/^\([a-z0-9_]*-linux-[a-z0-9]*\) .*/\1/p' cmake/targets.txt | tail -n +2 | paste -sd';')" \
                 -P cmake/mkrelease.cmake
     fi) > "$tmp/log" 2>&1 || { tail -n 40 "$tmp/log"; fail "the files of $prev, from $c, failed"; exit 1; }
    mv "$tmp/prev/build/release" "$p"
    same "the version of the previous $debian package" "$(dpkg-deb -f "$p/word_${prev}_$debian.deb" Version 2>&1)" "$prev"
    echo "the files of $prev from $(git -C "$src" log -1 --format='%h (%s)' "$c"): $(ls "$p" | LC_ALL=C sort | paste -sd' ')"
    ;;
apt_upgrade)
    # A machine that has the previous release's package, installed by hand
    # before there was a repository, and then the repository's source.
    old=$build/test-previous/word_${prev}_$debian.deb
    [ -f "$old" ] || { echo "skipped: there is no package of the previous release, $old (Release.previous makes it, in a checkout)"; exit 77; }
    apt_repo
    r=$tmp/root
    apt_root "$r"
    dpkg --root="$r" --log="$r/var/log/dpkg.log" -i "$old" > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "dpkg -i of $old failed"; }
    same "the version installed first" "$(installed "$r")" "$prev"
    apt_get "$r" update > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "apt-get update from the repository failed"; }
    apt_get "$r" -s upgrade > "$tmp/log" 2>&1
    grep -qF "Inst word [$prev] ($version " "$tmp/log" || { cat "$tmp/log"; fail "apt-get upgrade does not offer $version for $prev"; }
    echo "apt-get -s upgrade offers: $(grep '^Inst ' "$tmp/log")"
    # As the README has it: word alone.
    apt_get "$r" install -y --only-upgrade word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "apt-get install --only-upgrade word failed"; }
    same "the version that apt-get upgrade installed" "$(installed "$r")" "$version"
    debword "$out/$deb" "$tmp/word"
    cmp -s "$r/usr/bin/word" "$tmp/word" || fail "the word that apt-get upgrade installed is not $deb's"
    runs "$r/usr/bin/word"
    apt_get "$r" -s upgrade 2>&1 | grep '^Inst ' && fail "apt-get upgrade offers the above after the upgrade"
    ;;
dnf_upgrade)
    # The same, with the previous release's RPM installed by rpm, on a
    # machine that took the repository in while it held the previous
    # release, its metadata cached; then this release is published, and the
    # README's command brings it at once.
    before dnf
    dnf_root "$r"
    rpm --root "$r" -i "$old" > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "rpm -i of $old failed"; }
    same "the package installed first" "$(rpm --root "$r" -q word 2>&1)" "word-$prev-1.$rpmarch"
    dnf_in "$r" makecache > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "dnf makecache of the repository of $prev failed"; }
    publish dnf "$fix/signed/dnf"
    dnf_in "$r" check-update > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "dnf check-update saw the new release without --refresh, so the metadata was not cached"; }
    dnf_in "$r" check-update --refresh > "$tmp/log" 2>&1
    st=$?
    { [ $st = 100 ] && grep -qE "^word\.$rpmarch +$version-1 +word *\$" "$tmp/log"; } ||
        { cat "$tmp/log"; fail "dnf check-update --refresh (exit status $st) does not offer $version for $prev"; }
    echo "dnf check-update --refresh, right after the release: $(grep '^word\.' "$tmp/log")"
    dnf_in "$r" upgrade --refresh word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "dnf upgrade --refresh word failed"; }
    upgraded "dnf upgrade"
    dnf_in "$r" check-update > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "dnf check-update offers the above after the upgrade"; }
    ;;
zypper_upgrade)
    # The same, with zypper, as the README has it: refresh, then update.
    before zypper
    zypper_root "$r"
    rpm --root "$r" -i "$old" > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "rpm -i of $old failed"; }
    { zyp "$r" addrepo "file://$host/dnf" word && zyp "$r" refresh; } > "$tmp/log" 2>&1 ||
        { cat "$tmp/log"; fail "zypper refresh of the repository of $prev failed"; }
    publish dnf "$fix/signed/dnf"
    { zyp "$r" refresh && zyp "$r" update word; } > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "zypper update word failed"; }
    echo "zypper refresh and update word, right after the release: $(rpm --root "$r" -q word 2>&1)"
    upgraded "zypper update"
    ;;
pacman_upgrade)
    # A machine that took the repository in while it held the previous
    # release, and installed word from it; then this release is published,
    # and the README's pacman -Syu brings it at once.
    pacman_repo
    [ -d "$fix/before/pacman" ] || { echo "skipped: there is no Arch package of the previous release (Release.previous makes its Debian package, in a checkout)"; exit 77; }
    r=$tmp/root
    publish pacman "$fix/before/pacman"
    pacman_root "$r"
    pac "$r" -Syu word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "pacman -Syu word from the repository of $prev failed"; }
    same "the package installed first" "$(pac "$r" -Q word 2>&1)" "word $prev-1"
    publish pacman "$fix/signed/pacman"
    grep -qF '`pacman -Syu --noconfirm`' "$src/README.md" || fail "the README does not say pacman -Syu --noconfirm"
    pac "$r" -Syu > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "pacman -Syu failed"; }
    echo "pacman -Syu, right after the release: $(pac "$r" -Q word 2>&1)"
    same "the package that pacman -Syu installed" "$(pac "$r" -Q word 2>&1)" "word $version-1"
    debword "$out/$deb" "$tmp/word"
    cmp -s "$r/usr/bin/word" "$tmp/word" || fail "the word that pacman -Syu installed is not $deb's"
    runs "$r/usr/bin/word"
    ;;
*)
    echo "usage: repo_test.sh repos|apt|dnf|zypper|pacman|previous|apt_upgrade|dnf_upgrade|zypper_upgrade|pacman_upgrade cmake srcdir builddir list version shipped ROWS -- VALUE..."
    exit 2
    ;;
esac

[ $bad = 0 ] && echo "$mode: all is right"
exit $bad
