#!/bin/sh
# The release files that the driver, cmake/release/release.cmake, makes,
# looked at one by one:
#
#   release_test.sh MODE cmake srcdir builddir list version shipped ROW... -- VALUE...
#
# ROW is each processor's "triplet debian uname rpm link qemu", this build's
# first, and VALUE each of the build's values for the driver
# (release_values in cmake/modules/release.cmake). Each processor has a
# Debian package, a binary archive and an RPM: this build's always, and each
# other's where its cross compiler and emulator are here; the tests look at
# all that were made.
#
# make     makes them into builddir/test-release, as the target release does
# bare     makes them as if git, rpmbuild, reuse and every cross compiler were
#          missing: each is one line, the rest is made, of the changelog's time
# changelog  configures copies of the source whose changelog is wrong: the
#          build must stop and say why
# fails    makes them with a tar that fails: the release must stop, naming
#          the step, and leave no file behind
# owner    makes them from a clone that another user owns, which git
#          refuses: the release must stop and say how to allow it (as root
#          only; skipped, 77, otherwise)
# archive  each binary archive: its entries, modes, owners and times, and the
#          command in it, which runs on its processor and is the Debian
#          package's, whose architecture is the processor's; and the
#          README's recipe that installs the archive of the machine at hand,
#          and that picks the right one for every name of uname -m
# lintian  lintian --pedantic -I says nothing of any Debian package
# rpm      each RPM: its fields, files, changelog and times; installed into a
#          throw-away root, where its command runs, the Debian package's
# rpmlint  rpmlint reports nothing of any RPM but what cmake/release/rpmlint.toml
#          filters, each filter with its reason and each matching something
# source   the source archive: the commit's files and time; the README's
#          first command builds word in it, outside any checkout
# sums     SHA256SUMS covers every other file and sha256sum -c passes; the
#          SPDX document is of the source archive, of the package time
# signed   makes this processor's files with a throw-away key: SHA256SUMS.asc
#          and the RPM verify with the public key file and fail once a byte
#          has changed; the files are the unsigned ones but for the RPM's
#          signature; no secret of the key is in any of them; and a key that
#          cannot sign, or gpg missing, stops the release
# apt      the apt repository of a signed release, copied to a folder as to
#          a host: apt-get installs word from it into a throw-away root,
#          with the source that the release makes, and removes it; and
#          refuses it signed by another key, or with a Packages changed
#          after signing, installing nothing (as root only)
# dnf      the dnf repository of a signed release, on a host folder in the
#          same way: dnf installs word from it into an --installroot with
#          the word.repo that the release makes, gpgcheck and repo_gpgcheck
#          on; and refuses it signed by another key, or with an RPM changed
#          after signing, installing nothing (as root only)
# previous makes the release before this one, the changelog's second
#          entry, from its commit into builddir/test-previous
# apt_upgrade, dnf_upgrade  a throw-away root with the previous release's
#          package, installed by hand, and the repository's source: apt-get
#          upgrade, and dnf upgrade, offer this release and install it (as
#          root only)
#
# rpm and rpmlint exit 77 (skipped) where rpm or rpmlint is missing or no RPM
# was made; lintian where lintian is missing or the list is not the shipped
# one; source where there is no source archive (not a checkout); signed where
# gpg is missing, apt where gpg or apt-ftparchive is, dnf where gpg, rpm,
# createrepo_c or dnf is, or no RPM was made; previous outside a checkout,
# and apt_upgrade and dnf_upgrade also where it made no package. Only
# signed, apt, dnf and the upgrades give the release a key or a URL: the
# user's own are never taken from the environment.
set -u
unset WORD_SIGNING_KEY WORD_REPO_URL
mode=$1 cmake=$2 src=$3 build=$4 list=$5 version=$6 shipped=$7
shift 7
. "$(dirname "$0")/check.sh"
out=$build/test-release
srcball=word-$version.tar.gz

# $tmp/all: every row; $tmp/rows: the rows whose files the release makes
# here, this build's own, then each other one whose cross compiler and
# emulator are here.
while [ "$1" != -- ]; do echo "$1"; shift; done > "$tmp/all"
shift
head -n1 "$tmp/all" > "$tmp/rows"
tail -n +2 "$tmp/all" | while read -r t d u r l q; do
    command -v "$t-g++" > /dev/null && command -v "qemu-$q" > /dev/null && echo "$t $d $u $r $l $q"
done >> "$tmp/rows"
native=$(head -n1 "$tmp/all" | cut -d' ' -f2)
others() { tail -n +2 "$tmp/all"; }
# row ROW: its Debian and RPM architectures as $debian and $rpmarch, the
# names of its files as $deb, $bin (the binary archive's folder) and $rpm,
# and how to run its programs as $emu (empty for this build's).
row() {
    set -- $1
    debian=$2 rpmarch=$4
    deb=word_${version}_$2.deb bin=word-$version-$3-linux rpm=word-$version-1.$4.rpm
    if [ "$2" = "$native" ]; then emu=""; else emu=qemu-$6; fi
}
row "$(head -n1 "$tmp/rows")"

# changelog_time: the time of the changelog's latest entry.
changelog_time() {
    date -d "$(sed -n 's/^ -- .*>  //p' "$src/changelog" | head -n1)" +%s
}

# package_time [nogit]: SOURCE_DATE_EPOCH where set, else the commit's (from
# git, unless nogit, or from cmake/cpack/commit-time), else the changelog's.
package_time() {
    if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
        echo "$SOURCE_DATE_EPOCH"
    elif [ "${1:-}" != nogit ] && checkout; then
        git -C "$src" log -1 --format=%ct
    elif grep -qxE '[0-9]+' "$src/cmake/cpack/commit-time"; then
        cat "$src/cmake/cpack/commit-time"
    else
        changelog_time
    fi
}
utc() { TZ=UTC date -d "@$1" '+%F %T'; }

# release DIR VALUE... [-DNAME=VALUE...]: the driver, as the target release
# runs it, making the files into DIR, a later value overriding an earlier
# one; its output in $tmp/log.
release() {
    dir=$1
    shift
    "$cmake" "$@" -Dout="$dir" -P "$src/cmake/release/release.cmake" > "$tmp/log" 2>&1
}
# make_release DIR WITHOUT VALUE...: the release files into DIR, taking the
# tools and processors of WITHOUT to be missing.
make_release() {
    dir=$1 without=$2
    shift 2
    release "$dir" "$@" -Dwithout="$without" || { cat "$tmp/log"; fail "the release failed"; }
}

# sums DIR: SHA256SUMS names every other file of DIR but its signature, and
# they match; the repositories sign themselves.
sums() {
    same "files in $1/SHA256SUMS" "$(awk '{ print $2 }' "$1/SHA256SUMS")" \
        "$(cd "$1" && ls | grep -vxF -e SHA256SUMS -e SHA256SUMS.asc -e apt -e dnf | LC_ALL=C sort)"
    (cd "$1" && sha256sum --strict --quiet -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS in $1 fails"
}

# debword DEB FILE: the command in the Debian package DEB, into FILE.
debword() { dpkg-deb --fsys-tarfile "$1" | tar -xO ./usr/bin/word > "$2"; }

# have_rpm: rpm is here and this machine's RPM was made, else exit 77.
have_rpm() {
    for t in rpm "$@"; do
        command -v "$t" > /dev/null || { echo "skipped: $t is missing (apt-get install $t)"; exit 77; }
    done
    [ -f "$out/$rpm" ] || { echo "skipped: no $rpm was made (rpmbuild is missing)"; exit 77; }
}

# keys: throw-away keys, each made in a GNUPGHOME of the test's own, whose
# agent goes with it: $key, which signs, and $certonly, which cannot, in
# $tmp/gnupg, which GNUPGHOME then names; and $other, made in $tmp/other,
# of which $tmp/gnupg holds the public part only.
keys() {
    trap 'for h in gnupg other user; do GNUPGHOME=$tmp/$h gpgconf --kill all; done 2> /dev/null; rm -rf "$tmp"' EXIT
    newkey() {
        gpg --batch --passphrase '' --quick-gen-key "$1" ed25519 "$2" never > "$tmp/log" 2>&1 ||
            { cat "$tmp/log" >&2; echo "FAIL: gpg cannot make a key" >&2; }
        gpg --batch --with-colons --list-secret-keys "$1" 2> /dev/null | awk -F: '$1 == "fpr" { print $10; exit }'
    }
    export GNUPGHOME=$tmp/other
    mkdir -m 700 "$tmp/other" "$tmp/gnupg"
    other=$(newkey "word other <other@word.invalid>" sign)
    gpg --batch --export "$other" > "$tmp/other.pub"
    GNUPGHOME=$tmp/gnupg
    key=$(newkey "word test <test@word.invalid>" sign)
    certonly=$(newkey "word no signing <none@word.invalid>" cert)
    gpg --batch --import "$tmp/other.pub" 2> /dev/null
    [ -n "$key" ] && [ -n "$certonly" ] && [ -n "$other" ] || exit 1
}
# signed DIR VALUE...: the files of this processor alone into DIR, signed
# with $key, which the environment names.
signed() {
    d=$1
    shift
    export WORD_SIGNING_KEY=$key
    make_release "$d" "$(others | cut -d' ' -f2 | paste -sd';')" "$@"
    unset WORD_SIGNING_KEY
}

# The version of the changelog's second entry, the release before this one.
prev=$(sed -n 's/^word (\([^)]*\)) .*/\1/p' "$src/changelog" | sed -n 2p)

# repo KIND URL VALUE...: as root, else exit 77, a release signed with $key
# in $tmp/signed, made for a host whose folder is $host and whose address
# is URL$host, and its KIND repository, apt or dnf, as $a and put there.
repo() {
    if [ "$(id -u)" != 0 ]; then
        echo "skipped: $1 installs into a throw-away root as root only"
        exit 77
    fi
    kind=$1
    keys
    host=$tmp/host
    export WORD_REPO_URL=$2$host
    shift 2
    signed "$tmp/signed" "$@"
    unset WORD_REPO_URL
    a=$tmp/signed/$kind
    mkdir "$host" && cp -R "$a" "$host/$kind"
}

# apt_repo VALUE...: the apt repository, where gpg and apt-get are here.
apt_repo() {
    for t in gpg apt-ftparchive apt-get; do
        command -v $t > /dev/null || { echo "skipped: $t is missing (apt-get install gnupg apt-utils)"; exit 77; }
    done
    repo apt file: "$@"
}
# apt-get ROOT ARGS...: apt-get on the throw-away root ROOT, its own
# sources, lists, cache and dpkg database, as root of that root.
apt_get() {
    r=$1
    shift
    apt-get -q -o Dir="$r" -o Dir::Etc="$r/etc/apt" -o Dir::State::status="$r/var/lib/dpkg/status" \
        -o DPkg::Options::=--root="$r" -o DPkg::Options::=--log="$r/var/log/dpkg.log" -o DPkg::Use-Pty=0 \
        -o Debug::NoLocking=1 -o APT::Sandbox::User=root "$@"
}
# apt_root ROOT: a new throw-away root with the repository's source, as a
# user puts it into /etc/apt/sources.list.d/.
apt_root() {
    rm -rf "$1"
    mkdir -p "$1/etc/apt/sources.list.d" "$1/etc/apt/apt.conf.d" "$1/etc/apt/preferences.d" "$1/var/log" \
        "$1/var/lib/dpkg/info" "$1/var/lib/dpkg/updates" "$1/var/cache/apt/archives/partial" "$1/var/lib/apt/lists/partial"
    : > "$1/var/lib/dpkg/status"
    cp "$host/apt/word.sources" "$1/etc/apt/sources.list.d/"
}
installed() { dpkg-query --admindir="$1/var/lib/dpkg" -W -f='${Version}' word 2> /dev/null; }

# dnf_repo VALUE...: the dnf repository, where gpg, rpm, createrepo_c and
# dnf are here and this machine's RPM was made.
dnf_repo() {
    for t in gpg rpm createrepo_c dnf; do
        command -v $t > /dev/null || { echo "skipped: $t is missing (apt-get install gnupg rpm createrepo-c dnf)"; exit 77; }
    done
    [ -f "$out/$rpm" ] || { echo "skipped: no $rpm was made (rpmbuild is missing)"; exit 77; }
    repo dnf file:// "$@"
}
# dnf_in ROOT ARGS...: dnf on the throw-away root ROOT, with the
# repository as a user puts it into /etc/yum.repos.d/.
dnf_in() {
    r=$1
    shift
    dnf -y --installroot="$r" --setopt=reposdir="$r/etc/yum.repos.d" --setopt=cachedir="$r/var/cache/dnf" \
        --releasever="$version" --nodocs "$@"
}
# dnf_root ROOT: a new throw-away root with word.repo, as a user puts it
# into /etc/yum.repos.d/.
dnf_root() {
    rm -rf "$1"
    mkdir -p "$1/etc/yum.repos.d"
    cp "$host/dnf/word.repo" "$1/etc/yum.repos.d/"
}

case $mode in
make)
    make_release "$out" "" "$@"
    want=SHA256SUMS
    while read -r line; do
        row "$line"
        want="$want
$deb
$bin.tar.gz"
        command -v rpmbuild > /dev/null && want="$want
$rpm"
    done < "$tmp/rows"
    checkout && want="$want
$srcball"
    command -v reuse > /dev/null && want="$want
word-$version.spdx"
    same "release files" "$(ls "$out" | LC_ALL=C sort)" "$(echo "$want" | LC_ALL=C sort)"
    [ -e "$out-work" ] && fail "the release left its work folder, $out-work"
    same "what the release says of signing" "$(grep -F 'signed' "$tmp/log")" \
        "-- Not signed: no WORD_SIGNING_KEY is given, so the RPMs are unsigned and there is no SHA256SUMS.asc"
    ;;
bare)
    # In a checkout without git, cmake/cpack/commit-time is not filled in, and the
    # time is the changelog's.
    make_release "$build/test-release-bare" "git;rpmbuild;reuse;$(others | cut -d' ' -f2 | paste -sd';')" "$@"
    same "what was left out" "$(grep 'Not made' "$tmp/log")" \
        "-- Not made: $rpm, rpmbuild is missing (apt-get install rpm)
$(others | while read -r t d u r l q; do
    echo "-- Not made: word_${version}_$d.deb, word-$version-$u-linux.tar.gz, word-$version-1.$r.rpm, $t-g++ is missing (apt-get install g++-$(echo "$t" | tr _ -))"
done)
-- Not made: $srcball, git is missing (apt-get install git)
-- Not made: word-$version.spdx, reuse is missing (apt-get install reuse)"
    same "release files" "$(ls "$build/test-release-bare" | LC_ALL=C sort)" "SHA256SUMS
$bin.tar.gz
$deb"
    sums "$build/test-release-bare"
    same "the archive's times" \
        "$(TZ=UTC tar -tvzf "$build/test-release-bare/$bin.tar.gz" --full-time | awk '{ print $4, $5 }' | sort -u)" \
        "$(utc "$(package_time nogit)")"
    rm -rf "$build/test-release-bare"
    ;;
changelog)
    # A copy of the source tree, less its build folders, with one change to
    # the changelog a case; configuring must fail and say why.
    mkdir "$tmp/src"
    (cd "$src" && ls -A | grep -vxE '\.git|build.*' | while read -r f; do
        case $(realpath "$build")/ in "$(realpath "$f")"/*) continue ;; esac
        cp -R "$f" "$tmp/src/"
    done)
    cp "$src/changelog" "$tmp/changelog"
    while IFS='|' read -r what sed says; do
        sed "$sed" "$tmp/changelog" > "$tmp/src/changelog"
        rm -rf "$tmp/b"
        if "$cmake" -S "$tmp/src" -B "$tmp/b" -DBUILD_TESTING=OFF > "$tmp/log" 2>&1; then
            fail "configured with $what"
        elif ! tr -s ' \n' '  ' < "$tmp/log" | grep -qF -e "$says"; then
            cat "$tmp/log"
            fail "with $what, configuring did not say: $says"
        fi
    done <<EOF
a latest entry of another version|1s/($version)/(9.9.9)/|the latest entry, "word (9.9.9) unstable
a trailer whose date cannot be read|s/>  .*/>  the day after tomorrow/|an entry that cannot be read, ending " -- word developers
an entry with no text|/^  /d|an entry that cannot be read
EOF
    ;;
fails)
    # A tar that writes a little and then fails, as one that cannot read a
    # file does, with gzip after it in the pipeline: the archive would be
    # gzip's, of tar's half output, were only gzip's status looked at.
    printf '#!/bin/sh\necho partial\necho "tar: word: Cannot open: No such file or directory" >&2\nexit 2\n' > "$tmp/tar"
    chmod +x "$tmp/tar"
    release "$tmp/out" "$@" -Dtar="$tmp/tar" && fail "the release succeeded with a tar that fails"
    grep -q 'tar failed (exit status 2, 0)' "$tmp/log" || { cat "$tmp/log"; fail "the release did not name the failing step"; }
    grep -q 'Cannot open: No such file' "$tmp/log" || fail "the release did not show what tar said"
    [ -e "$tmp/out" ] && fail "a failed release left files in $tmp/out: $(ls "$tmp/out")"
    [ -e "$tmp/out-work" ] && fail "a failed release left its work folder"
    ;;
owner)
    if [ "$(id -u)" != 0 ] || ! id nobody > /dev/null 2>&1 || ! checkout; then
        echo "skipped: needs root, a user nobody and a checkout, to make one that another user owns"
        exit 77
    fi
    git clone -q "$src" "$tmp/theirs" && chown -R nobody "$tmp/theirs"
    release "$tmp/out" "$@" -Dsrc="$tmp/theirs" && fail "the release went on in a checkout that git refuses"
    tr -s ' \n' '  ' < "$tmp/log" | grep -qF "git refuses $tmp/theirs, since another user owns it; to allow it: git config --global --add safe.directory $tmp/theirs" ||
        { cat "$tmp/log"; fail "the release did not say that git refuses the checkout, and how to allow it"; }
    [ -e "$tmp/out" ] && fail "a refused release left files in $tmp/out"
    [ -e "$tmp/out-work" ] && fail "a refused release left its work folder"
    ;;
package_source)
    # make package_source makes the release's source archive, and beside
    # it only cpack's note of what it packed: none of the build folder, no
    # copy of the source tree.
    if ! checkout || [ ! -f "$out/$srcball" ]; then
        echo "skipped: $src is not a git checkout, so there is no source archive"
        exit 77
    fi
    "$cmake" -E chdir "$build" cpack --config CPackSourceConfig.cmake -B "$tmp/ps" > "$tmp/log" 2>&1 ||
        { cat "$tmp/log"; fail "cpack --config CPackSourceConfig.cmake failed"; }
    same "what package_source made" "$(cd "$tmp/ps" && find . -type f | grep -v '^./_CPack_Packages/[^/]*/External/[^/]*\.json$' | LC_ALL=C sort)" \
        "./word-$version-source.json
./$srcball"
    [ "$(du -sk "$tmp/ps" | cut -f1)" -lt 2048 ] || fail "package_source made more than the archive: $(du -sh "$tmp/ps")"
    cmp -s "$tmp/ps/$srcball" "$out/$srcball" || fail "package_source's $srcball is not the release's"
    ;;
archive)
    # Names, not numbers, would show where the archive keeps them.
    at=$(utc "$(package_time)")
    while read -r line; do
        row "$line"
        a=$out/$bin.tar.gz
        [ -f "$a" ] || { fail "no archive to look at: $a"; continue; }
        plain_gz "$a"
        same "$bin.tar.gz's contents, in their order" "$(TZ=UTC tar -tvzf "$a" --full-time | awk '{ print $1, $2, $4, $5, $6 }')" \
            "drwxr-xr-x 0/0 $at $bin/
drwxr-xr-x 0/0 $at $bin/LICENSES/
-rw-r--r-- 0/0 $at $bin/LICENSES/MIT.txt
-rw-r--r-- 0/0 $at $bin/LICENSES/Unlicense.txt
-rw-r--r-- 0/0 $at $bin/README.md
-rwxr-xr-x 0/0 $at $bin/word
-rw-r--r-- 0/0 $at $bin/word.1"
        tar -xzf "$a" -C "$tmp" || fail "tar cannot unpack $a"
        x=$tmp/$bin
        runs "$x/word" $emu
        same "the architecture of $deb" "$(dpkg-deb -f "$out/$deb" Architecture)" "$debian"
        debword "$out/$deb" "$tmp/debword"
        cmp -s "$x/word" "$tmp/debword" || fail "$bin's word is not that of $deb"
        readelf -SW "$x/word" | grep -qE '\] \.(symtab|comment) ' && fail "$bin's word is not stripped"
        for f in word.1:"$build/man/word.1" \
                 LICENSES/MIT.txt:"$src/LICENSES/MIT.txt" LICENSES/Unlicense.txt:"$src/LICENSES/Unlicense.txt"; do
            cmp -s "$x/${f%%:*}" "${f#*:}" || fail "$bin's ${f%%:*} is not ${f#*:}"
        done
        # The README is the project's, but for links to what the archive
        # does not hold, which are plain text there; every relative link it
        # keeps leads to a file in the archive.
        unlinked() { sed -E 's/\[([^]]*)\]\([^)]*\)/\1/g' "$1"; }
        same "$bin's README, links aside" "$(unlinked "$x/README.md")" "$(unlinked "$src/README.md")"
        grep -o '\]([^)]*)' "$x/README.md" | sed 's/^](//; s/)$//; s/#.*//' | grep -v -e '^$' -e '^[a-z]*:' |
            while read -r t; do [ -e "$x/$t" ] || echo "FAIL: $bin's README links to $t, which it does not hold"; done > "$tmp/links"
        [ -s "$tmp/links" ] && { cat "$tmp/links"; bad=1; }
        grep -q '](LICENSES/MIT.txt)' "$x/README.md" || fail "$bin's README lost its link to LICENSES/MIT.txt"
    done < "$tmp/rows"
    # The README's recipe that installs the archive of the machine at hand,
    # with the real archives here,
    sed -n '/^### Binary archive/,/^### /{/^    /s/^    //p}' "$src/README.md" > "$tmp/recipe"
    grep -q 'uname -m' "$tmp/recipe" || fail "README.md has no recipe that picks the archive by uname -m"
    mkdir "$tmp/dl" && ln -s "$out"/*.tar.gz "$tmp/dl/"
    (cd "$tmp/dl" && HOME=$tmp/home sh "$tmp/recipe") > "$tmp/log" 2>&1 ||
        { cat "$tmp/log"; fail "the README's recipe fails here"; }
    runs "$tmp/home/.local/bin/word"
    # and on every machine that uname -m can name, with stand-in archives
    # whose word says which it is. Each case: what uname -m says, the byte
    # order as od shows it, and the archive taken (- for none, and a line on
    # standard error).
    mkdir "$tmp/fake" "$tmp/stand"
    printf '#!/bin/sh\necho "$FAKE_UNAME"\n' > "$tmp/fake/uname"
    printf '#!/bin/sh\ncat > /dev/null; echo " $FAKE_OD"\n' > "$tmp/fake/od"
    chmod +x "$tmp/fake/uname" "$tmp/fake/od"
    taken=
    while read -r name order want; do
        rm -rf "$tmp/home"
        d=word-$version-$want-linux
        if [ "$want" != - ] && [ ! -e "$tmp/stand/$d.tar.gz" ]; then
            mkdir -p "$tmp/stand/$d" && printf '#!/bin/sh\necho %s\n' "$want" > "$tmp/stand/$d/word" &&
                chmod +x "$tmp/stand/$d/word" && (cd "$tmp/stand" && tar -czf "$d.tar.gz" "$d" && rm -r "$d") ||
                fail "no stand-in archive $d.tar.gz"
        fi
        (cd "$tmp/stand" && HOME=$tmp/home PATH=$tmp/fake:$PATH FAKE_UNAME=$name FAKE_OD=$order sh "$tmp/recipe") \
            > "$tmp/log" 2> "$tmp/err"
        status=$?
        if [ "$want" = - ]; then
            [ $status != 0 ] && [ -s "$tmp/err" ] && [ ! -e "$tmp/home/.local/bin/word" ] ||
                fail "the recipe on $name ($order) installs, or says nothing: status $status, $(cat "$tmp/err")"
        else
            same "the archive that the recipe takes on $name ($order)" "$("$tmp/home/.local/bin/word" 2>&1)" "$want"
            taken="$taken $want"
        fi
    done <<CASES
x86_64 0001 x86_64
i686 0001 i686
i586 0001 -
i386 0001 -
aarch64 0001 aarch64
armv5tel 0001 armv5tel
armv6l 0001 armv5tel
armv7l 0001 armv7l
armv8l 0001 armv7l
riscv64 0001 riscv64
ppc64le 0001 ppc64le
ppc64 0100 ppc64
s390x 0100 s390x
mips 0001 mipsel
mips 0100 -
mips64 0001 mips64el
mips64 0100 -
CASES
    # Every processor's archive is one that the recipe takes somewhere.
    while read -r line; do
        u=$(echo "$line" | cut -d' ' -f3)
        case "$taken " in *" $u "*) ;; *) fail "the recipe never takes word-$version-$u-linux.tar.gz" ;; esac
    done < "$tmp/rows"
    ;;
lintian)
    lintian_needed
    while read -r line; do
        row "$line"
        lintian_silent "$out/$deb"
    done < "$tmp/rows"
    ;;
rpm)
    have_rpm
    # The changelog, Debian's turned into RPM's: a head from each trailer,
    # "- " for each item, its further lines kept indented.
    awk '/^[a-z0-9]/ { v = $2; gsub(/[()]/, "", v); n = 0; next }
         /^ -- / { sub(/^ -- /, ""); who = $0; sub(/>  .*/, ">", who); when = $0; sub(/.*>  /, "", when)
                   cmd = "LC_ALL=C date -u -d \"" when "\" \"+%a %b %d %Y\""; cmd | getline day; close(cmd)
                   print "* " day " " who " - " v "-1"; for (i = 1; i <= n; i++) print body[i]; print ""; next }
         /^  \* / { sub(/^  \* /, "- "); body[++n] = $0; next }
         /^  / { sub(/^  /, ""); body[++n] = $0 }' "$src/changelog" > "$tmp/changelog"
    t=$(package_time)
    while read -r line; do
        row "$line"
        p=$out/$rpm
        [ -f "$p" ] || { fail "no RPM to look at: $p"; continue; }
        q() { rpm -qp --qf "$1" "$p" 2>/dev/null; }
        # URL is left out: there is no home page yet.
        for f in NAME=word VERSION=$version RELEASE=1 ARCH=$rpmarch "LICENSE=MIT AND Unlicense" \
                 "SUMMARY=Print one random English word" GROUP=Applications/Text \
                 "PACKAGER=word developers <dev@word.invalid>" BUILDHOST=reproducible "URL=(none)" \
                 "BUILDTIME=$t"; do
            same "$rpm's field ${f%%=*}" "$(q "%{${f%%=*}}")" "${f#*=}"
        done
        about=$(q '%{DESCRIPTION}')
        case $about in
            "word writes one English word, chosen at random"*) ;;
            *) fail "$rpm's description is not word's: $about" ;;
        esac
        if [ "$shipped" = ON ]; then
            case $(echo "$about" | tr -s ' \n' '  ') in
                *"The $(grouped "$(wc -l < "$list")") words come from"*dwyl/english-words*/usr/share/doc/word/README.md*/usr/share/licenses/word/*) ;;
                *) fail "$rpm's description does not give the list's count or tell where the words and licences are: $about" ;;
            esac
        fi
        same "$rpm's requirements besides rpm's own" "$(rpm -qp --requires "$p" | grep -v '^rpmlib(')" ""

        # Its files, with doc and licence flags; no folder that the system owns.
        same "$rpm's files" "$(q '[%{FILEMODES:perms} %{FILEUSERNAME}/%{FILEGROUPNAME} %{FILEMTIMES} %{FILEFLAGS:fflags} %{FILENAMES}\n]')" \
            "-rwxr-xr-x root/root $t  /usr/bin/word
drwxr-xr-x root/root $t  /usr/share/doc/word
-rw-r--r-- root/root $t d /usr/share/doc/word/README.md
drwxr-xr-x root/root $t  /usr/share/licenses/word
-rw-r--r-- root/root $t l /usr/share/licenses/word/MIT.txt
-rw-r--r-- root/root $t l /usr/share/licenses/word/Unlicense.txt
-rw-r--r-- root/root $t d /usr/share/man/man1/word.1.gz"

        rpm -qp --changelog "$p" > "$tmp/got" 2>/dev/null
        cmp -s "$tmp/got" "$tmp/changelog" || { fail "$rpm's changelog is not the project's"; diff "$tmp/got" "$tmp/changelog"; }

        # Installed into a throw-away root with a database of its own, it
        # runs on its processor, is the Debian package's command, verifies,
        # and goes again without a trace.
        root=$tmp/root
        rm -rf "$root" && mkdir -p "$root"
        r() { rpm --root "$root" --dbpath /db "$@"; }
        r --initdb && r -i --nodeps --ignorearch "$p" > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "rpm -i $rpm failed"; continue; }
        same "installed" "$(r -qa)" "word-$version-1.$rpmarch"
        runs "$root/usr/bin/word" $emu
        debword "$out/$deb" "$tmp/debword"
        cmp -s "$root/usr/bin/word" "$tmp/debword" || fail "$rpm's word is not that of $deb"
        cmp -s "$root/usr/share/man/man1/word.1.gz" "$build/man/word.1.gz" || fail "$rpm's page is not the built one"
        r -V word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "rpm -V fails on the installed $rpm"; }
        r -e word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "rpm -e of $rpm failed"; }
        same "files left after rpm -e of $rpm" "$(cd "$root" && find usr -type f)" ""
    done < "$tmp/rows"
    ;;
rpmlint)
    have_rpm rpmlint
    toml=$src/cmake/release/rpmlint.toml
    # Every setting and filter has a comment of its own above it.
    bare=$(awk '/^[A-Za-z]/ && !/^Filters = \[$/ && prev !~ /^ *#/ { print NR ": " $0 }
                /^ +'"'"'/ && prev !~ /^ *#/ { print NR ": " $0 } { prev = $0 }' "$toml")
    [ -z "$bare" ] || fail "rpmlint settings without a comment that says why: $bare"
    # Each RPM clean; without the filters, each filter must match something
    # that rpmlint says of one of them.
    sed '/^Filters = \[$/,/^\]$/d' "$toml" > "$tmp/nofilters.toml"
    : > "$tmp/raw"
    while read -r line; do
        row "$line"
        rpmlint -c "$toml" "$out/$rpm" > "$tmp/out" 2>&1 || fail "rpmlint ended with $? on $rpm"
        grep -E ': [EW]: |[1-9][0-9]* (errors|warnings)' "$tmp/out" && fail "rpmlint reports the above of $rpm"
        grep -q ' 0 errors, 0 warnings' "$tmp/out" || { cat "$tmp/out"; fail "rpmlint did not report 0 errors, 0 warnings of $rpm"; }
        rpmlint -c "$tmp/nofilters.toml" "$out/$rpm" >> "$tmp/raw" 2>&1
    done < "$tmp/rows"
    sed -n "s/^ *'\(.*\)',\$/\1/p" "$toml" > "$tmp/filters"
    [ -s "$tmp/filters" ] || fail "no filters read from $toml"
    while read -r f; do
        grep -qE -e "$f" "$tmp/raw" || fail "the filter '$f' matches nothing that rpmlint says"
    done < "$tmp/filters"
    ;;
source)
    if ! checkout || [ ! -f "$out/$srcball" ]; then
        echo "skipped: $src is not a git checkout, so there is no source archive"
        exit 77
    fi
    a=$out/$srcball
    plain_gz "$a"
    t=$(git -C "$src" log -1 --format=%ct)
    same "the source archive's files" "$(tar -tzf "$a" | grep -v '/$')" \
        "$(git -C "$src" ls-tree -r --name-only HEAD | sed "s|^|word-$version/|")"
    same "the source archive's times" "$(TZ=UTC tar -tvzf "$a" --full-time | awk '{ print $4, $5 }' | sort -u)" "$(utc "$t")"
    mkdir "$tmp/u" && tar -xzf "$a" -C "$tmp/u" || fail "tar cannot unpack $a"
    same "cmake/cpack/commit-time" "$(cat "$tmp/u/word-$version/cmake/cpack/commit-time")" "$t"
    # The README's first quick-start command, as it stands there.
    cmd=$(grep -m1 -x ' *cmake -S .*--target word && build/word' "$src/README.md" | sed 's/^ *//')
    [ -n "$cmd" ] || fail "README.md has no quick-start command that builds word"
    git -C "$tmp/u/word-$version" rev-parse 2>/dev/null && fail "the unpacked source is inside a checkout"
    (cd "$tmp/u/word-$version" && sh -c "$cmd") > "$tmp/out" 2> "$tmp/err" ||
        { cat "$tmp/out" "$tmp/err"; fail "the quick-start command fails in the source archive"; }
    w=$(tail -n1 "$tmp/out")
    [ -n "$w" ] && grep -qxF -e "$w" "$list" || fail "the built word printed \"$w\", which is not in the list"
    runs "$tmp/u/word-$version/build/word"
    ;;
sums)
    [ -f "$out/SHA256SUMS" ] || { echo "no SHA256SUMS to look at in $out"; exit 1; }
    sums "$out"
    spdx=$out/word-$version.spdx
    if [ ! -f "$spdx" ]; then
        echo "SPDX document not looked at: reuse is missing"
        [ $bad = 0 ] && echo "$mode: all is right"
        exit $bad
    fi
    same "the SPDX document's time" "$(grep '^Created: ' "$spdx")" \
        "Created: $(TZ=UTC date -d "@$(package_time)" '+%FT%TZ')"
    v5='[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}'
    grep -qxE "DocumentNamespace: http://spdx.org/spdxdocs/spdx-v2.1-$v5" "$spdx" ||
        fail "the SPDX namespace is not one named by the document: $(grep '^DocumentNamespace' "$spdx")"
    same "the SPDX document's name" "$(grep '^DocumentName: ' "$spdx")" "DocumentName: word-$version"
    if [ -f "$out/$srcball" ]; then
        # Of the source archive's files, less the licences that REUSE keeps
        # apart, with their checksums there: cmake/cpack/commit-time filled in.
        mkdir "$tmp/u" && tar -xzf "$out/$srcball" -C "$tmp/u"
        same "the files in the SPDX document" "$(sed -n 's|^FileName: \./||p' "$spdx")" \
            "$(cd "$tmp/u/word-$version" && find . -type f ! -path './LICENSES/*' ! -path './.reuse/*' |
               sed 's|^\./||' | LC_ALL=C sort)"
        same "the SPDX checksum of cmake/cpack/commit-time" \
            "$(grep -A2 '^FileName: ./cmake/cpack/commit-time$' "$spdx" | sed -n 's/^FileChecksum: SHA1: //p')" \
            "$(sha1sum < "$tmp/u/word-$version/cmake/cpack/commit-time" | cut -d' ' -f1)"
    fi
    ;;
signed)
    command -v gpg > /dev/null || { echo "skipped: gpg is missing (apt-get install gnupg)"; exit 77; }
    keys
    s=$tmp/signed
    signed "$s" "$@"
    cp "$tmp/log" "$tmp/release.log"
    grep -F 'Not signed' "$tmp/log" && fail "a release with a key said the above"
    rpms=$(cd "$s" && ls | grep '\.rpm$')
    same "signed release files" "$(ls "$s" | LC_ALL=C sort)" \
        "$({ ls "$out" | grep -xF -e "$deb" -e "$bin.tar.gz" -e "$rpm" -e "$srcball" -e "word-$version.spdx" -e SHA256SUMS
             echo SHA256SUMS.asc; echo word-signing-key.asc; command -v apt-ftparchive > /dev/null && echo apt
             command -v createrepo_c > /dev/null && [ -n "$rpms" ] && echo dnf; } |
             LC_ALL=C sort)"
    sums "$s"
    # Every file but the RPMs is the unsigned release's.
    for f in $(cd "$s" && ls | grep -vxF -e SHA256SUMS -e SHA256SUMS.asc -e word-signing-key.asc -e apt -e dnf | grep -v '\.rpm$'); do
        cmp -s "$s/$f" "$out/$f" || fail "the signed release's $f is not the unsigned one's"
    done

    # As a user: the key imported from its file, into a GNUPGHOME of the
    # user's, is the key, and holds no secret.
    u=$tmp/user
    mkdir -m 700 "$u"
    GNUPGHOME=$u gpg --batch --import "$s/word-signing-key.asc" 2> "$tmp/err" || { cat "$tmp/err"; fail "gpg cannot import word-signing-key.asc"; }
    same "the key in word-signing-key.asc" "$(GNUPGHOME=$u gpg --batch --with-colons --list-keys | awk -F: '$1 == "fpr" { print $10; exit }')" "$key"
    gpg --list-packets "$s/word-signing-key.asc" 2>&1 | grep -q secret && fail "word-signing-key.asc holds a secret key"
    GNUPGHOME=$u gpg --batch --verify "$s/SHA256SUMS.asc" "$s/SHA256SUMS" > "$tmp/gpg" 2>&1 &&
        grep -qF "using EDDSA key $key" "$tmp/gpg" || { cat "$tmp/gpg"; fail "gpg --verify SHA256SUMS.asc SHA256SUMS fails"; }
    # and one byte of SHA256SUMS changed, the first letter of a sum.
    sed '1s/[a-f]/0/' "$s/SHA256SUMS" > "$tmp/SHA256SUMS"
    cmp -s "$tmp/SHA256SUMS" "$s/SHA256SUMS" && fail "no byte of SHA256SUMS changed"
    if GNUPGHOME=$u gpg --batch --verify "$s/SHA256SUMS.asc" "$tmp/SHA256SUMS" > "$tmp/gpg" 2>&1; then
        fail "gpg --verify passes a SHA256SUMS changed after signing"
    else
        grep -q 'BAD signature' "$tmp/gpg" || { cat "$tmp/gpg"; fail "gpg did not say BAD signature of a changed SHA256SUMS"; }
        echo "gpg --verify of a changed SHA256SUMS: $(grep 'BAD signature' "$tmp/gpg")"
    fi
    gpgconf --kill all

    # The RPMs, with the key imported into a database of rpm's own.
    if [ -n "$rpms" ]; then
        db=$tmp/rpmdb
        rpm --dbpath "$db" --import "$s/word-signing-key.asc" || fail "rpm cannot import word-signing-key.asc"
        # What follows the lead and the signature header: the header and
        # the payload, which the signature covers.
        body() {
            set -- "$1" $(od -An -tu1 -j104 -N8 "$1")
            tail -c +$(( 96 + 16 + (16 * ((($2 << 24) + ($3 << 16) + ($4 << 8) + $5)) + (($6 << 24) + ($7 << 16) + ($8 << 8) + $9) + 7) / 8 * 8 + 1 )) "$1"
        }
        for r in $rpms; do
            p=$s/$r
            same "the check of $r" "$(rpm --dbpath "$db" -K "$p" 2>&1)" "$p: digests signatures OK"
            same "the key that signed $r" "$(rpm -qp --qf '%{DSAHEADER:pgpsig}' "$p" 2> /dev/null | sed 's/.*Key ID //')" \
                "$(echo "$key" | tail -c 17 | tr A-F a-f)"
            # One byte of the payload changed.
            cp "$p" "$tmp/changed.rpm"
            printf x | dd of="$tmp/changed.rpm" bs=1 seek=$(( $(wc -c < "$p") - 100 )) conv=notrunc 2> /dev/null
            if rpm --dbpath "$db" -K "$tmp/changed.rpm" > "$tmp/k" 2>&1; then
                fail "rpm -K passes $r changed after signing"
            else
                echo "rpm -K of a changed $r: $(cat "$tmp/k")"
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
    gpg --batch --armor --export-secret-keys "$key" | grep -vxF -f "$tmp/public.asc" | grep -E '^[A-Za-z0-9+/]{20,}' > "$tmp/secret"
    [ -s "$tmp/secret" ] || fail "no secret lines to look for"
    grep -rlF -f "$tmp/secret" "$s" "$tmp/release.log" "$build" 2> /dev/null && fail "the files above hold the secret key"
    grep -rl 'PRIVATE KEY' "$s" "$tmp/release.log" && fail "the files above hold a private key block"
    find "$s" "$build" \( -type s -o -name 'private-keys-v1.d' -o -name '*.key' \) | grep . && fail "gpg's files are in the release or the build tree"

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
    (cd "$tmp/prev" && "$cmake" -S . -B build -DBUILD_TESTING=OFF && "$cmake" --build build -j "$(build_jobs 2)" --target release) \
        > "$tmp/log" 2>&1 || { tail -n 40 "$tmp/log"; fail "the release of $prev, from $c, failed"; exit 1; }
    mv "$tmp/prev/build/release" "$p"
    same "the version of the previous $debian package" "$(dpkg-deb -f "$p/word_${prev}_$debian.deb" Version 2>&1)" "$prev"
    echo "the release of $prev from $(git -C "$src" log -1 --format='%h (%s)' "$c"): $(ls "$p" | wc -l) files"
    ;;
apt)
    apt_repo "$@"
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
URIs: file:$host/apt
Suites: stable
Components: main
Signed-By:"
    r=$tmp/root
    apt_root "$r"
    apt_get "$r" update > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "apt-get update from the repository failed"; }
    grep -E '^(W|E):' "$tmp/log" && fail "apt-get update warned of the above"
    apt_get "$r" install -y word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "apt-get install word failed"; }
    same "the version installed" "$(installed "$r")" "$version"
    runs "$r/usr/bin/word"
    apt_get "$r" remove -y word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "apt-get remove word failed"; }
    [ -e "$r/usr/bin/word" ] && fail "apt-get remove left /usr/bin/word"

    # What apt-get must refuse, each in a copy of the repository on the host:
    # it installs nothing then.
    while IFS='|' read -r what change; do
        rm -rf "$host/apt" && cp -R "$a" "$host/apt"
        (cd "$host/apt/dists/stable" && eval "$change") || fail "could not make $what"
        apt_root "$r"
        apt_get "$r" update > "$tmp/log" 2>&1
        apt_get "$r" install -y word >> "$tmp/log" 2>&1 && fail "apt-get installed word from $what"
        [ -z "$(installed "$r")" ] && [ ! -e "$r/usr/bin/word" ] || fail "apt-get left word installed from $what"
        grep -E '^(W|E):' "$tmp/log" | grep -v 'Unable to locate' | grep . > "$tmp/said" ||
            { cat "$tmp/log"; fail "apt-get said nothing of $what"; }
        echo "apt-get of $what:"
        sed 's/^/  /' "$tmp/said"
    done <<EOF2
a repository signed by another key|rm InRelease Release.gpg && GNUPGHOME=$tmp/other gpg --batch --armor --clearsign -o InRelease Release && GNUPGHOME=$tmp/other gpg --batch --armor --detach-sign -o Release.gpg Release
a Packages changed after signing|p=main/binary-$debian/Packages && sed -i 's/^Version: .*/Version: 9.9.9/' \$p && gzip -9nc \$p > \$p.gz
EOF2
    ;;
apt_upgrade)
    # A machine that has the previous release's package, installed by hand
    # before there was a repository, and then the repository's source.
    old=$build/test-previous/word_${prev}_$debian.deb
    [ -f "$old" ] || { echo "skipped: there is no package of the previous release, $old (Release.previous makes it, in a checkout)"; exit 77; }
    apt_repo "$@"
    r=$tmp/root
    apt_root "$r"
    dpkg --root="$r" --log="$r/var/log/dpkg.log" -i "$old" > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "dpkg -i of $old failed"; }
    same "the version installed first" "$(installed "$r")" "$prev"
    apt_get "$r" update > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "apt-get update from the repository failed"; }
    apt_get "$r" -s upgrade > "$tmp/log" 2>&1
    grep -qF "Inst word [$prev] ($version " "$tmp/log" || { cat "$tmp/log"; fail "apt-get upgrade does not offer $version for $prev"; }
    echo "apt-get -s upgrade offers: $(grep '^Inst ' "$tmp/log")"
    apt_get "$r" upgrade -y > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "apt-get upgrade failed"; }
    same "the version that apt-get upgrade installed" "$(installed "$r")" "$version"
    debword "$out/$deb" "$tmp/word"
    cmp -s "$r/usr/bin/word" "$tmp/word" || fail "the word that apt-get upgrade installed is not $deb's"
    runs "$r/usr/bin/word"
    apt_get "$r" -s upgrade 2>&1 | grep '^Inst ' && fail "apt-get upgrade offers the above after the upgrade"
    ;;
dnf)
    dnf_repo "$@"
    base=$(rpm --eval '%{_arch}' | sed 's/^i686$/i386/; s/^armv7hl$/armhfp/; s/^armv5tel$/arm/')
    same "the dnf repository's files" "$(cd "$a" && find . -type f ! -path './*/repodata/*-*' | LC_ALL=C sort)" \
        "$(printf './%s\n' "$base/$rpm" "$base/repodata/repomd.xml" "$base/repodata/repomd.xml.asc" word-signing-key.asc word.repo |
           LC_ALL=C sort)"
    cmp -s "$a/$base/$rpm" "$tmp/signed/$rpm" || fail "the repository's $rpm is not the signed release's"
    same "word.repo" "$(cat "$a/word.repo")" "[word]
name=word
baseurl=file://$host/dnf/\$basearch
enabled=1
gpgcheck=1
repo_gpgcheck=1
gpgkey=file://$host/dnf/word-signing-key.asc"
    r=$tmp/root
    dnf_root "$r"
    dnf_in "$r" install word > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "dnf install word failed"; }
    same "installed" "$(rpm --root "$r" -q word 2>&1)" "word-$version-1.$rpmarch"
    runs "$r/usr/bin/word"

    # What dnf must refuse, each in a copy of the repository on the host:
    # it installs nothing then.
    while IFS='|' read -r what change; do
        rm -rf "$host/dnf" && cp -R "$a" "$host/dnf"
        (cd "$host/dnf/$base" && eval "$change") > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "could not make $what"; }
        dnf_root "$r"
        dnf_in "$r" install word > "$tmp/log" 2>&1 && fail "dnf installed word from $what"
        [ -e "$r/usr/bin/word" ] && fail "dnf left word installed from $what"
        echo "dnf of $what:"
        grep -v -e '^ *$' -e '^Importing GPG key' -e '^ Userid' -e '^ Fingerprint' -e '^ From' "$tmp/log" | sed 's/^/  /'
    done <<EOF2
a repository signed by another key|rm repodata/repomd.xml.asc && GNUPGHOME=$tmp/other gpg --batch --armor --detach-sign -o repodata/repomd.xml.asc repodata/repomd.xml
an RPM changed after signing, its repository made again and signed|printf x | dd of=$rpm bs=1 seek=\$((\$(wc -c < $rpm) - 100)) conv=notrunc && createrepo_c --quiet . && rm repodata/repomd.xml.asc && gpg --batch --armor --local-user $key --detach-sign -o repodata/repomd.xml.asc repodata/repomd.xml
EOF2
    ;;
dnf_upgrade)
    # The same, with the previous release's RPM installed by rpm.
    old=$build/test-previous/word-$prev-1.$rpmarch.rpm
    [ -f "$old" ] || { echo "skipped: there is no RPM of the previous release, $old (Release.previous makes it, in a checkout, where rpmbuild is)"; exit 77; }
    dnf_repo "$@"
    r=$tmp/root
    dnf_root "$r"
    rpm --root "$r" -i "$old" > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "rpm -i of $old failed"; }
    same "the package installed first" "$(rpm --root "$r" -q word 2>&1)" "word-$prev-1.$rpmarch"
    dnf_in "$r" check-update > "$tmp/log" 2>&1
    st=$?
    { [ $st = 100 ] && grep -qE "^word\.$rpmarch +$version-1 +word *\$" "$tmp/log"; } ||
        { cat "$tmp/log"; fail "dnf check-update (exit status $st) does not offer $version for $prev"; }
    echo "dnf check-update offers: $(grep '^word\.' "$tmp/log")"
    dnf_in "$r" upgrade > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "dnf upgrade failed"; }
    same "the package that dnf upgrade installed" "$(rpm --root "$r" -q word 2>&1)" "word-$version-1.$rpmarch"
    debword "$out/$deb" "$tmp/word"
    cmp -s "$r/usr/bin/word" "$tmp/word" || fail "the word that dnf upgrade installed is not $deb's"
    runs "$r/usr/bin/word"
    dnf_in "$r" check-update > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "dnf check-update offers the above after the upgrade"; }
    ;;
*)
    echo "usage: release_test.sh make|bare|changelog|fails|owner|package_source|archive|lintian|rpm|rpmlint|source|sums|signed|previous|apt|apt_upgrade|dnf|dnf_upgrade cmake srcdir builddir list version shipped ROW... -- VALUE..."
    exit 2
    ;;
esac

[ $bad = 0 ] && echo "$mode: all is right"
exit $bad
