# Sourced, after release.sh, by the tests that install from the signed
# release's repositories (repo_test.sh, apt_test.sh, rpmmd_test.sh and
# pacman_test.sh) and by rpmbuild_test.sh, which installs with dnf: the
# clients of the repositories, apt-get, dnf, zypper and pacman, each on a
# throw-away root of its own, which reads and writes nothing of this
# machine's; the shared release and its host; and the release before this
# one, which the upgrades start from.

# The page whose commands set a machine up for the repositories, as a user
# runs them: the keys' and the sources' lines, indented, which the tests
# take as they stand there.
guide=$src/REPOSITORIES.md

# The version of the changelog's second entry, the release before this one.
prev=$(sed -n 's/^word (\([^)]*\)) .*/\1/p' "$src/changelog" | sed -n 2p)
# old_deb, old_rpm: the previous release's Debian package and RPM of this
# processor in $build/test-previous, which Release.previous makes, found by
# the architecture they hold: the manifest names this release's files, not
# that one's. Nothing where there is none.
old_deb() {
    for f in "$build"/test-previous/*.deb; do
        [ -f "$f" ] && [ "$(dpkg-deb -f "$f" Architecture 2> /dev/null)" = "$debian" ] && echo "$f"
    done | head -n1
}
old_rpm() {
    for f in "$build"/test-previous/*.rpm; do
        # A source RPM is of no source RPM.
        case $(rpm -qp --qf '%{ARCH} %{SOURCERPM}' "$f" 2> /dev/null) in
        "$rpmarch (none)") ;;
        "$rpmarch "*) echo "$f" ;;
        esac
    done | head -n1
}
# as_prev NAME: the name that the previous release gives the file that this
# one names NAME, for the files that the tests make as it would have.
as_prev() { echo "$1" | sed "s/$version/$prev/"; }

# The signed release that the repository tests share, which Release.repos
# makes once, as root: in $fix/signed, made for a host whose folder is
# $host and whose address is file://$host/; the fingerprint of its key in
# $fix/key, and of the other key, which signs what must be refused, in
# $fix/other; and in each $fix/refused/KIND-N/, a copy of its KIND
# repository, apt, dnf or pacman, that its clients must refuse, in repo/,
# and what was done to it, in what; in $fix/before/KIND, the repository of
# the previous release, and in $fix/previous, its files as a signed release
# holds them, which the tests of publishing publish first. The other key
# goes with Release.repos; the keyring of its own, $fix/gnupg, stays, for
# the tests that publish, which sign the repositories anew.
fix=$build/test-repos
host=$fix/host
# The repositories' folders, in the release and on the host, by their names
# in the manifest.
aptdir=$(named apt) dnfdir=$(named dnf) pacdir=$(named pacman)

# root_only WHO: exit 77 unless this runs as root, saying that WHO
# installs into throw-away roots, which it can only as root.
root_only() {
    [ "$(id -u)" = 0 ] || { echo "skipped: $1 into a throw-away root as root only"; exit 77; }
}

# repo KIND CLIENT: as root, else exit 77 naming CLIENT, the KIND
# repository (apt, dnf or pacman) of the shared release as $a, put on the
# host as a fresh copy, and its key as $key.
repo() {
    root_only "$2 installs"
    a=$fix/signed/$(named "$1")
    [ -d "$a" ] && [ -s "$fix/key" ] || { echo "FAIL: Release.repos made no $1 repository into $fix"; exit 1; }
    key=$(cat "$fix/key")
    publish "$1" "$a"
}

# publish KIND DIR: the KIND repository in the folder DIR on the host, as
# a maintainer publishes a release there: each publish later than the one
# before by its files' times, to the second, which is all that a client
# that asks whether the database changed since it fetched it compares
# (pacman took a database published in the same second as the one it had
# for that one).
publish() {
    set -- "$(named "$1")" "$2"
    rm -rf "${host:?}/$1" && cp -R "$2" "$host/$1" || return 1
    t=$(date +%s) last=$(cat "$tmp/published" 2> /dev/null || echo 0)
    [ "$t" -gt "$last" ] || t=$((last + 1))
    echo "$t" > "$tmp/published"
    find "$host/$1" -exec touch -h -d "@$t" {} +
}
# put KIND V: the copy of the KIND repository in the folder V, which
# apt-get or dnf must refuse, on the host in its place, and what was done
# to it as $what; false where there is no V, as where Release.repos made
# none.
put() {
    [ -d "$2" ] || return 1
    what=$(cat "$2/what")
    publish "$1" "$2/repo"
}

# apt_repo: the apt repository, where gpg and apt-get are here.
apt_repo() {
    for t in gpg apt-ftparchive apt-get; do
        command -v $t > /dev/null || { echo "skipped: $t is missing (apt-get install gnupg apt-utils)"; exit 77; }
    done
    repo apt apt-get
}
# apt-get ROOT ARGS...: apt-get on the throw-away root ROOT, its own
# sources, lists, cache and dpkg database, as root of that root; the keys
# that it writes for gpgv go into the test's folder, not the machine's
# temporary one, where it leaves them.
apt_get() {
    r=$1
    shift
    TMPDIR=$tmp apt-get -q -o Dir="$r" -o Dir::Etc="$r/etc/apt" -o Dir::State::status="$r/var/lib/dpkg/status" \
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
    cp "$host/$aptdir/word.sources" "$1/etc/apt/sources.list.d/"
}
installed() { dpkg-query --admindir="$1/var/lib/dpkg" -W -f='${Version}' word 2> /dev/null; }

# rpm_md_repo CLIENT: the rpm-md repository, where gpg, rpm, createrepo_c
# and CLIENT, dnf or zypper, are here and this machine's RPM was made.
rpm_md_repo() {
    for t in gpg rpm createrepo_c "$1"; do
        command -v $t > /dev/null || { echo "skipped: $t is missing (apt-get install gnupg rpm createrepo-c $1)"; exit 77; }
    done
    [ -f "$out/$rpm" ] || { echo "skipped: no $rpm was made (rpmbuild is missing)"; exit 77; }
    repo dnf "$1"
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
# release's key, as the guide says after its fingerprint is checked (not
# what the host serves now), and
# ROOT.zypp.conf, which gives zypper the architecture ARCH where one is
# given, else this machine's.
zypper_root() {
    rm -rf "$1" "$1.zypp.conf" "$1.zypper.log"
    mkdir -p "$1"
    printf '[main]\n%s\n' "${2:+arch = $2}" > "$1.zypp.conf"
    rpm --root "$1" --import "$fix/signed/$signkey"
}
# zypper_add ROOT: the repository added to ROOT by the guide's command, at
# the host's address.
zypper_add() {
    add=$(grep -m1 '^    zypper addrepo ' "$guide" | sed -e 's/^    zypper addrepo //' -e 's/ *&&.*$//' -e "s|<url>|file://$host|")
    case $add in *--gpgcheck-strict*) ;; *) fail "${guide##*/}'s zypper addrepo does not check every package's signature"; exit 1 ;; esac
    # shellcheck disable=SC2086
    zyp "$1" addrepo $add
}
# dnf_in ROOT ARGS...: dnf on the throw-away root ROOT, with the
# repository as a user puts it into /etc/yum.repos.d/, unattended;
# dnf_asking ROOT ARGS..., the same with no -y, asking where it would.
dnf_in() {
    r=$1
    shift
    dnf_asking "$r" -y "$@"
}
dnf_asking() {
    r=$1
    shift
    dnf --installroot="$r" --setopt=reposdir="$r/etc/yum.repos.d" --setopt=cachedir="$r/var/cache/dnf" \
        --releasever="$version" --nodocs "$@"
}
# dnf_root ROOT: a new throw-away root with word.repo, as a user puts it
# into /etc/yum.repos.d/, and the key that it names in /etc/pki/rpm-gpg/,
# the release's, which the user checked (not what the host serves now):
# the root's, which dnf, reading the key from the machine's own folders, is
# given by its path.
dnf_root() {
    rm -rf "$1"
    mkdir -p "$1/etc/yum.repos.d"
    grep -qx 'gpgkey=file:///etc/pki/rpm-gpg/word-signing-key.asc' "$host/$dnfdir/word.repo" ||
        { cat "$host/$dnfdir/word.repo"; fail "word.repo does not name the key file in /etc/pki/rpm-gpg/"; exit 1; }
    install -D -m 0644 "$fix/signed/$signkey" "$1/etc/pki/rpm-gpg/word-signing-key.asc"
    sed "s|^gpgkey=file://|gpgkey=file://$1|" "$host/$dnfdir/word.repo" > "$1/etc/yum.repos.d/word.repo"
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
    repo pacman pacman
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
# pacman_root ROOT: a new throw-away root as the guide has a user set
# one up: a keyring of its own (an Arch machine's, which pacman-key --init
# makes), with the release's key taken in and trusted by the guide's two
# pacman-key commands, and the guide's lines of pacman.conf at the end of
# its own, for this machine's architecture. Its keyring asks no key server:
# one on this machine's loopback refuses at once.
pacman_root() {
    rm -rf "$1"
    mkdir -p "$1/etc/pacman.d/hooks" "$1/var/lib/pacman" "$1/var/cache/pacman/pkg" "$1/var/log"
    g=$1/etc/pacman.d/gnupg
    pacman-key --gpgdir "$g" --init > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "pacman-key --init failed"; exit 1; }
    sed -i 's|^keyserver .*|keyserver hkp://127.0.0.1:1|' "$g/gpg.conf"
    grep '^    pacman-key ' "$guide" | sed -e 's/^    pacman-key /pacman-key --gpgdir "$g" /' -e "s/<fingerprint>/$key/" > "$tmp/keycmds"
    same "${guide##*/}'s pacman-key commands" "$(wc -l < "$tmp/keycmds")" 2
    (cd "$host/$pacdir" && . "$tmp/keycmds") > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "${guide##*/}'s pacman-key commands failed"; exit 1; }
    { printf '[options]\nArchitecture = %s\n\n' "$pacman"
      sed -n '/^    \[word\]$/,/^    Server = /s/^    //p' "$guide" | sed "s|<url>|file://$host|"; } > "$1/etc/pacman.conf"
    grep -qx "SigLevel = Required" "$1/etc/pacman.conf" || { cat "$1/etc/pacman.conf"; fail "${guide##*/}'s lines of pacman.conf do not say SigLevel = Required"; exit 1; }
}
