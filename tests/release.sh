# Sourced by the tests of the release files (driver_test.sh, files_test.sh,
# signed_test.sh and repo_test.sh), which each take
#
#   SCRIPT MODE cmake srcdir builddir list version shipped ROWS -- VALUE...
#
# ROWS is the file of the processors' rows that tests/CMakeLists.txt writes,
# one a line of the shell's NAME=VALUE words, this build's first: every
# column of CMakePresets.json by its name, and tree, "here" for this build's
# own, "yes" where this build builds the processor's tree and so makes its
# files, "no" where its cross compiler is missing. VALUE is each of the
# build's values for the driver (release_values in
# cmake/modules/release.cmake). What it gives them: the release that
# Release.make makes, $out; the rows of the processors whose files are
# made, in $tmp/rows; the driver, run as the target release runs it; the
# package time; and the throw-away keys, roots and repositories of the
# signed release. Only the tests that say so give the release a key or a
# URL: the user's own are never taken from the environment.
set -u
unset WORD_SIGNING_KEY WORD_REPO_URL
mode=$1 cmake=$2 src=$3 build=$4 list=$5 version=$6 shipped=$7 rows=$8
shift 8
[ "$1" = -- ] || { echo "usage: $0 MODE cmake srcdir builddir list version shipped ROWS -- VALUE..."; exit 2; }
shift
. "$(dirname "$0")/check.sh"
out=$build/test-release
srcball=word-$version.tar.gz

# $tmp/rows: the rows whose files the release makes here, this build's own,
# then each other one whose tree it builds; others: every other row.
grep -E ' tree=(here|yes)( |$)' "$rows" > "$tmp/rows"
others() { tail -n +2 "$rows"; }
# row ROW: its columns by name, and $rpmarch, the RPM architecture; the
# names of its files as $deb, $bin (the binary archive's folder) and $rpm,
# with the RPMs of the architectures of its rpmalso, $rpms, and the Arch
# package, $pkg, empty where no Arch port runs on it or zstd is missing;
# and how to run its programs as $emu (empty for this build's).
row() {
    eval "$1"
    rpmarch=$rpm
    deb=word_${version}_$debian.deb bin=word-$version-$uname-linux rpm=word-$version-1.$rpmarch.rpm
    rpms=$rpm
    for a in $rpmalso; do rpms="$rpms word-$version-1.$a.rpm"; done
    pkg=""
    [ -n "$pacman" ] && command -v zstd > /dev/null && pkg=word-$version-1-$pacman.pkg.tar.zst
    if [ "$tree" = here ]; then emu=""; else emu=qemu-$qemu; fi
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
        "$(cd "$1" && ls | grep -vxF -e SHA256SUMS -e SHA256SUMS.asc -e apt -e dnf -e pacman | LC_ALL=C sort)"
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
# with $key, which the environment names, and which the README that the
# release checks, $tmp/README.md, names (readme_of).
signed() {
    d=$1
    shift
    readme_of "$key" > "$tmp/README.md"
    export WORD_SIGNING_KEY=$key
    make_release "$d" "$(others | names)" "$@" -Dreadme="$tmp/README.md"
    unset WORD_SIGNING_KEY
}
# readme_of FINGERPRINT: the source's README, naming the key FINGERPRINT
# where it names the key that signs the release.
readme_of() {
    sed "s/^    Key fingerprint: .*/    Key fingerprint: $1/" "$src/README.md"
}

# The version of the changelog's second entry, the release before this one.
prev=$(sed -n 's/^word (\([^)]*\)) .*/\1/p' "$src/changelog" | sed -n 2p)

# The signed release that the repository tests share, which Release.repos
# makes once, as root: in $fix/signed, made for a host whose folder is
# $host and whose address is file://$host/; the fingerprint of its key in
# $fix/key, and of the other key, which signs what must be refused, in
# $fix/other; and in each $fix/refused/KIND-N/, a copy of its KIND
# repository, apt, dnf or pacman, that its clients must refuse, in repo/,
# and what was done to it, in what; in $fix/before/KIND, the repository of
# the previous release. The keys go with Release.repos.
fix=$build/test-repos
host=$fix/host

# root_only WHO: exit 77 unless this runs as root, saying that WHO
# installs into throw-away roots, which it can only as root.
root_only() {
    [ "$(id -u)" = 0 ] || { echo "skipped: $1 into a throw-away root as root only"; exit 77; }
}

# repo KIND: as root, else exit 77, the KIND repository of the shared
# release as $a, put on the host as a fresh copy, and its key as $key.
repo() {
    root_only "$1 installs"
    a=$fix/signed/$1
    [ -d "$a" ] && [ -s "$fix/key" ] || { echo "FAIL: Release.repos made no $1 repository into $fix"; exit 1; }
    key=$(cat "$fix/key")
    rm -rf "${host:?}/$1" && cp -R "$a" "$host/$1"
}

# publish KIND DIR: the KIND repository in the folder DIR on the host, as
# a maintainer publishes a release there.
publish() {
    rm -rf "${host:?}/$1" && cp -R "$2" "$host/$1"
}
# put KIND V: the copy of the KIND repository in the folder V, which
# apt-get or dnf must refuse, on the host in its place, and what was done
# to it as $what; false where there is no V, as where Release.repos made
# none.
put() {
    [ -d "$2" ] || return 1
    what=$(cat "$2/what")
    rm -rf "${host:?}/$1" && cp -R "$2/repo" "$host/$1"
}

# apt_repo: the apt repository, where gpg and apt-get are here.
apt_repo() {
    for t in gpg apt-ftparchive apt-get; do
        command -v $t > /dev/null || { echo "skipped: $t is missing (apt-get install gnupg apt-utils)"; exit 77; }
    done
    repo apt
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

# rpm_md_repo CLIENT: the rpm-md repository, where gpg, rpm, createrepo_c
# and CLIENT, dnf or zypper, are here and this machine's RPM was made.
rpm_md_repo() {
    for t in gpg rpm createrepo_c "$1"; do
        command -v $t > /dev/null || { echo "skipped: $t is missing (apt-get install gnupg rpm createrepo-c $1)"; exit 77; }
    done
    [ -f "$out/$rpm" ] || { echo "skipped: no $rpm was made (rpmbuild is missing)"; exit 77; }
    repo dnf
}
# zyp ROOT ARGS...: zypper on the throw-away root ROOT, unattended, with
# the zypp.conf of zypper_root, since zypper reads no root's own, and its
# log beside the root, not in this machine's /var/log.
zyp() {
    r=$1
    shift
    ZYPP_CONF=$r.zypp.conf ZYPP_LOGFILE=$r.zypper.log zypper --root "$r" --non-interactive --no-color "$@"
}
# zypper_root ROOT [ARCH]: a new throw-away root whose rpm has taken in the
# release's key, as the README says after its fingerprint is checked, and
# ROOT.zypp.conf, which gives zypper the architecture ARCH where one is
# given, else this machine's.
zypper_root() {
    rm -rf "$1" "$1.zypp.conf" "$1.zypper.log"
    mkdir -p "$1"
    printf '[main]\n%s\n' "${2:+arch = $2}" > "$1.zypp.conf"
    rpm --root "$1" --import "$host/dnf/word-signing-key.asc"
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


# pacman_repo: the pacman repository, where gpg, pacman, pacman-key,
# repo-add and bsdtar are here and this machine's Arch package was made.
pacman_repo() {
    for t in gpg pacman pacman-key repo-add bsdtar zstd; do
        command -v $t > /dev/null ||
            { echo "skipped: $t is missing (apt-get install gnupg pacman-package-manager libarchive-tools zstd)"; exit 77; }
    done
    [ -n "$pkg" ] || { echo "skipped: no Arch port runs on $debian"; exit 77; }
    [ -f "$out/$pkg" ] || { echo "FAIL: the release made no $pkg"; exit 1; }
    repo pacman
}
# pac ROOT ARGS...: pacman on the throw-away root ROOT, unattended, with
# its own configuration, database, cache, keyring, hooks and log, so that
# it reads and writes nothing of this machine's.
pac() {
    r=$1
    shift
    pacman --config "$r/etc/pacman.conf" --root "$r" --dbpath "$r/var/lib/pacman" --cachedir "$r/var/cache/pacman/pkg" \
        --gpgdir "$r/etc/pacman.d/gnupg" --hookdir "$r/etc/pacman.d/hooks" --logfile "$r/var/log/pacman.log" \
        --noconfirm "$@" < /dev/null
}
# pacman_root ROOT: a new throw-away root as the README has a user set
# one up: a keyring of its own (an Arch machine's, which pacman-key --init
# makes), with the release's key taken in and trusted by the README's two
# pacman-key commands, and the README's lines of pacman.conf at the end of
# its own, for this machine's architecture. Its keyring asks no key server:
# one on this machine's loopback refuses at once.
pacman_root() {
    rm -rf "$1"
    mkdir -p "$1/etc/pacman.d/hooks" "$1/var/lib/pacman" "$1/var/cache/pacman/pkg" "$1/var/log"
    g=$1/etc/pacman.d/gnupg
    pacman-key --gpgdir "$g" --init > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "pacman-key --init failed"; exit 1; }
    sed -i 's|^keyserver .*|keyserver hkp://127.0.0.1:1|' "$g/gpg.conf"
    grep '^    pacman-key ' "$src/README.md" | sed -e 's/^    pacman-key /pacman-key --gpgdir "$g" /' -e "s/<fingerprint>/$key/" > "$tmp/keycmds"
    same "the README's pacman-key commands" "$(wc -l < "$tmp/keycmds")" 2
    (cd "$host/pacman" && . "$tmp/keycmds") > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "the README's pacman-key commands failed"; exit 1; }
    { printf '[options]\nArchitecture = %s\n\n' "$pacman"
      sed -n '/^    \[word\]$/,/^    Server = /s/^    //p' "$src/README.md" | sed "s|<url>|file://$host|"; } > "$1/etc/pacman.conf"
    grep -qx "SigLevel = Required" "$1/etc/pacman.conf" || { cat "$1/etc/pacman.conf"; fail "the README's lines of pacman.conf do not say SigLevel = Required"; exit 1; }
}
