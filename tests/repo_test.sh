#!/bin/sh
# What the tests of the repositories share, made once: the signed release
# and the release before this one.
#
#   repo_test.sh MODE cmake srcdir builddir list version shipped ROWS -- VALUE...
#
# (release.sh says what the arguments are; clients.sh what the shared
# release holds.)
#
# repos    the signed release that the tests of apt_test.sh, rpmmd_test.sh
#          and pacman_test.sh share, made once, as root only: its key signs,
#          and another key of its own makes the copies of its repositories
#          that apt-get, dnf, zypper and pacman must refuse; and the rpm-md
#          and pacman repositories as they were before this release
# previous makes the package and the RPM of the release before this one,
#          the changelog's second entry, from its commit into
#          builddir/test-previous
#
# repos exits 77 (skipped) where gpg is missing or as a normal user;
# previous outside a checkout or in a shallow clone that lacks the commit.
. "$(dirname "$0")/release.sh"
. "$(dirname "$0")/clients.sh"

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
    # Its keyring, which the tests that publish sign the repositories with
    # anew: each takes a copy of its own.
    cp -R "$tmp/gnupg" "$fix/gnupg" && rm -f "$fix"/gnupg/S.* || fail "could not keep the keyring"
    # What apt-get and dnf must refuse, each a copy of a repository of the
    # release changed in its folder FOLDER: KIND|WHAT|FOLDER|CHANGE.
    n=0
    while IFS='|' read -r kind what folder change; do
        [ -d "$fix/signed/$(named "$kind")" ] || continue
        n=$((n + 1))
        v=$fix/refused/$kind-$n
        mkdir "$v" && cp -R "$fix/signed/$(named "$kind")" "$v/repo" && echo "$what" > "$v/what" || fail "could not copy the $kind repository"
        (cd "$v/repo/$folder" && eval "$change") > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "could not make $what for $kind"; }
    done <<EOF2
apt|a repository signed by another key|dists/stable|rm InRelease Release.gpg && GNUPGHOME=$tmp/other gpg --batch --armor --clearsign -o InRelease Release && GNUPGHOME=$tmp/other gpg --batch --armor --detach-sign -o Release.gpg Release
apt|a Packages changed after signing|dists/stable|p=main/binary-$debian/Packages && sed -i 's/^Version: .*/Version: 9.9.9/' \$p && gzip -9nc \$p > \$p.gz && for x in main/binary-$debian/by-hash/*/*; do if gzip -t \$x 2> /dev/null; then cp \$p.gz \$x; else cp \$p \$x; fi; done
dnf|a repository signed by another key|.|rm repodata/repomd.xml.asc && GNUPGHOME=$tmp/other gpg --batch --armor --detach-sign -o repodata/repomd.xml.asc repodata/repomd.xml
dnf|a repository signed by another key, which serves that key as its own|.|rm repodata/repomd.xml.asc && GNUPGHOME=$tmp/other gpg --batch --armor --detach-sign -o repodata/repomd.xml.asc repodata/repomd.xml && GNUPGHOME=$tmp/other gpg --batch --armor --export > word-signing-key.asc && cp word-signing-key.asc repodata/repomd.xml.key
dnf|RPMs signed by another key, under metadata signed by the release's|.|rpmsign --delsign $rpm && rpmsign --addsign --define "_gpg_name $other" --define "_gpg_path $tmp/other" --define "__gpg $(command -v gpg)" $rpm && createrepo_c --quiet . && rm repodata/repomd.xml.asc && gpg --batch --armor --local-user $key --detach-sign -o repodata/repomd.xml.asc repodata/repomd.xml
dnf|a repomd.xml changed after signing|.|sed -i 's|<revision>|<revision>1|' repodata/repomd.xml
dnf|an RPM changed after signing, its repository made again and signed|.|printf x | dd of=$rpm bs=1 seek=\$((\$(wc -c < $rpm) - 100)) conv=notrunc && createrepo_c --quiet . && rm repodata/repomd.xml.asc && gpg --batch --armor --local-user $key --detach-sign -o repodata/repomd.xml.asc repodata/repomd.xml
pacman|a repository signed by another key|$pacman|for f in word.db word.db.tar.gz; do GNUPGHOME=$tmp/other gpg --batch --yes --detach-sign -o \$f.sig \$f; done
pacman|a database changed after signing|$pacman|mkdir ../db && bsdtar -xf word.db -C ../db && sed -i 's/^$version-$rel\$/9.9.9-$rel/' ../db/*/desc && (cd ../db && bsdtar -czf - *) > word.db && rm -r ../db && cp word.db word.db.tar.gz
pacman|a package changed after signing|$pacman|printf x | dd of=$pkg bs=1 seek=\$((\$(wc -c < $pkg) - 100)) conv=notrunc
EOF2
    # The repositories as they were before this release was published, of
    # the previous release's RPM and Arch package alone, signed with the
    # same key and made by the channels' own steps (cmake/release/repos.cmake)
    # as the release makes them, which the upgrades have a machine take in
    # first: $fix/before/dnf and $fix/before/pacman. 1.1.0 had no Arch
    # package: its stand-in is the one that this release's channel would
    # have made of it, with its version and the previous Debian package's
    # word.
    p=$tmp/before
    mkdir -p "$p"
    old=$(old_rpm)
    [ -f "$old" ] && [ -d "$fix/signed/$dnfdir" ] && cp "$old" "$p/"
    olddeb=$(old_deb)
    [ -f "$olddeb" ] && [ -d "$fix/signed/$aptdir" ] && cp "$olddeb" "$p/"
    if [ -n "$pkg" ] && [ -f "$olddeb" ] && [ -d "$fix/signed/$pacdir" ]; then
        oldpkg=$(as_prev "$pkg")
        x=$tmp/oldpkg
        mkdir -p "$x" && tar -I zstd -xf "$fix/signed/$pkg" -C "$x" && debword "$olddeb" "$x/usr/bin/word" &&
            chmod 755 "$x/usr/bin/word" && sed -i "s/^pkgver = .*/pkgver = $prev-$rel/" "$x/.PKGINFO" &&
            (cd "$x" && bsdtar -cf - --format=mtree --options='!all,use-set,type,uid,gid,mode,time,size,md5,sha256,link' .PKGINFO usr |
                gzip -9n > .MTREE && tar --create --owner=0 --group=0 --numeric-owner .PKGINFO .MTREE usr | zstd -q > "$p/$oldpkg") ||
            fail "could not make the Arch package of $prev"
    fi
    # 1.1.0 had no wheel either: its stand-in is this release's, of that
    # version and with the previous Debian package's word, its RECORD made
    # anew.
    if [ -n "$whl" ] && [ -f "$olddeb" ] && [ -f "$fix/signed/$whl" ]; then
        debword "$olddeb" "$tmp/oldword" &&
            python3 - "$fix/signed/$whl" "$p/$(as_prev "$whl")" "$version" "$prev" "$tmp/oldword" <<'EOF' || fail "could not make the wheel of $prev"
import base64, hashlib, sys, zipfile
src, dst, new, old, word = sys.argv[1:]
with zipfile.ZipFile(src) as z, zipfile.ZipFile(dst, "w", zipfile.ZIP_DEFLATED) as out:
    record = []
    for info in z.infolist():
        name = info.filename.replace("word-" + new + ".", "word-" + old + ".")
        if name.endswith("/RECORD"):
            continue
        data = open(word, "rb").read() if name.endswith(".data/scripts/word") else z.read(info)
        if name.endswith("/METADATA"):
            data = data.replace(b"Version: " + new.encode(), b"Version: " + old.encode())
        info.filename = name
        out.writestr(info, data)
        digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
        record.append("%s,sha256=%s,%d" % (name, digest, len(data)))
        recname = name.split("/")[0] + "/RECORD" if ".dist-info/" in name else None
        if recname:
            last = recname
    record.append(last + ",,")
    out.writestr(zipfile.ZipInfo(last, date_time=(1980, 1, 1, 0, 0, 0)), "\n".join(record) + "\n")
EOF
    fi
    if [ -n "$(ls "$p")" ]; then
        "$cmake" "$@" -Dmade="$p" -Dkey="$key" -Durl="file://$host" -P "$src/cmake/release/repos.cmake" > "$tmp/log" 2>&1 ||
            { cat "$tmp/log"; fail "the channels could not make the repositories of $prev"; }
        mkdir -p "$fix/before" "$fix/previous"
        for kind in "$aptdir" "$dnfdir" "$pacdir"; do
            [ -d "$p/$kind" ] && mv "$p/$kind" "$fix/before/$kind"
        done
        find "$p" -mindepth 1 -maxdepth 1 -type d -exec rm -rf {} +
        # And its files as a signed release of them holds them, which the
        # tests of publishing publish before this one.
        (cd "$p" && sha256sum -- * > "$sums" && gpg --batch --armor --local-user "$key" --detach-sign -o "$sumsig" "$sums" &&
            cp -- * "$fix/previous/") || fail "could not make the signed files of $prev"
    fi
    echo "for the repository tests: $(ls "$fix/signed" | paste -sd' '), $n repositories to refuse, and the repositories of $prev, and its signed files: $(ls "$fix/previous" | paste -sd' ')"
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
    # commit's target release-files, or where its build has none, as
    # 1.1.0's has not, with that commit's own driver, cmake/mkrelease.cmake,
    # every other processor of its cmake/targets.txt taken to be missing.
    # Both are files of the commit's tree, not of this one.
    jobs=$("$cmake" -P "$src/cmake/modules/jobs.cmake" 2>&1)
    (cd "$tmp/prev" && "$cmake" -S . -B build -DBUILD_TESTING=OFF &&
     if "$cmake" --build build --target help | grep -q '[ .]release-files$'; then
         "$cmake" --build build -j "$jobs" --target release-files && mv build/release-files build/release
     elif [ -f cmake/mkrelease.cmake ] && [ -f cmake/targets.txt ]; then
         "$cmake" --build build -j "$jobs" --target word man &&
             "$cmake" -Dconfig="$tmp/prev/build/release-config.cmake" -Dout="$tmp/prev/build/release" \
                 -Dwithout="git;reuse;$(sed -n 's/^\([a-z0-9_]*-linux-[a-z0-9]*\) .*/\1/p' cmake/targets.txt | tail -n +2 | paste -sd';')" \
                 -P cmake/mkrelease.cmake
     else
         echo "the build of $c has no target release-files, nor cmake/mkrelease.cmake"; false
     fi) > "$tmp/log" 2>&1 || { tail -n 40 "$tmp/log"; fail "the files of $prev, from $c, failed"; exit 1; }
    mv "$tmp/prev/build/release" "$p"
    same "the version of the previous $debian package" "$(dpkg-deb -f "$(old_deb)" Version 2>&1)" "$prev"
    echo "the files of $prev from $(git -C "$src" log -1 --format='%h (%s)' "$c"): $(ls "$p" | LC_ALL=C sort | paste -sd' ')"
    ;;
*)
    echo "usage: repo_test.sh repos|previous cmake srcdir builddir list version shipped ROWS -- VALUE..."
    exit 2
    ;;
esac

finish
