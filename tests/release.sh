# Sourced by the tests of the release files (driver_test.sh,
# source_test.sh, trees_test.sh, files_test.sh, signed_test.sh, rpmbuild_test.sh, makepkg_test.sh and those of the
# repositories, which clients.sh serves), which each take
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
# made, in $tmp/rows; the names of their files, from the build's manifest;
# the driver, run as the target release runs it; the package time; and the
# throw-away keys of the signed release; and whether a release made the
# files that it should (accounted). Only the tests that say so give the
# release a key, a URL or any other of its settings: the user's own are
# never taken from the environment (check.sh's unset_settings). HOME is a
# folder of $tmp (check.sh's own_home), so that what rpm, gpg and rpmlint
# keep there goes with the test.
set -u
mode=$1 cmake=$2 src=$3 build=$4 list=$5 version=$6 shipped=$7 rows=$8
shift 8
[ "$1" = -- ] || { echo "usage: $0 MODE cmake srcdir builddir list version shipped ROWS -- VALUE..."; exit 2; }
shift
. "$(dirname "$0")/check.sh"
unset_settings
own_home
# gpg's agents, each of a GNUPGHOME of the test's own, go with it.
trap 'for h in "$HOME/.gnupg" "$tmp/gnupg" "$tmp/other" "$tmp/user"; do
          [ -d "$h" ] && GNUPGHOME=$h gpgconf --kill all
      done 2> /dev/null; rm -rf "$tmp"' EXIT
out=$build/test-release

# $tmp/rows: the rows whose files the release makes here, this build's own,
# then each other one whose tree it builds; others: every other row.
grep -E ' tree=(here|yes)( |$)' "$rows" > "$tmp/rows"
others() { tail -n +2 "$rows"; }
# The files made once a release, by their names in the manifest (check.sh's
# named), and the package release number, $rel; $repos, every folder of a
# release, one a line.
srcball=$(named source) srpm=$(named srpm) spdx=$(named spdx) sums=$(named sums) sumsig=$(named sums.asc)
signkey=$(named key) repos=$(awk '$4 ~ /\/$/ { sub(/\/$/, "", $4); print $4 }' "$build/release-manifest" | LC_ALL=C sort -u)
rel=$(fact release)
[ -n "$srcball" ] && [ -n "$sums" ] && [ -n "$rel" ] || { echo "FAIL: no names in $build/release-manifest or $build/package-facts"; exit 1; }
# row ROW: its columns by name, and $rpmarch, the RPM architecture; the
# names of its files, from the manifest: $deb, $archive, the binary
# archive, and $bin, its folder; $rpms, the RPM of $rpmarch and those of
# the architectures of its rpmalso, $rpm the first; and for the tests of
# those channels, $pkg, the Arch package, empty where no Arch port runs on
# it or zstd is missing, and $whl, the Python wheel, empty where the
# package index takes no platform tag of it or python3 is missing; and how
# to run its programs as $emu (empty for this build's).
row() {
    eval "$1"
    rpmarch=$rpm
    deb=$(named deb "$debian") archive=$(named archive "$debian")
    bin=${archive%.tar.gz}
    rpms=$(named rpm "$debian" | paste -sd' ' -)
    rpm=${rpms%% *}
    pkg=""
    command -v zstd > /dev/null && pkg=$(named arch "$debian")
    whl=""
    command -v python3 > /dev/null && whl=$(named wheel "$debian")
    if [ "$tree" = here ]; then emu=""; else emu=qemu-$qemu; fi
}
row "$(head -n1 "$tmp/rows")"
# rpm_of ARCH: the name of the release's RPM of the RPM architecture ARCH,
# of whichever processor's row has it as its rpm or among its rpmalso;
# nothing where none has.
rpm_of() {
    want=$1
    while read -r line; do
        (eval "$line"
         set -- $(named rpm "$debian")
         for a in $rpm $rpmalso; do [ "$a" = "$want" ] && echo "$1"; shift; done)
    done < "$rows"
}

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
    same "files in $1/$sums" "$(awk '{ print $2 }' "$1/$sums")" \
        "$(cd "$1" && ls | grep -vxF -e "$sums" -e "$sumsig" -e "$repos" | LC_ALL=C sort)"
    (cd "$1" && sha256sum --strict --quiet -c "$sums") || fail "sha256sum -c $sums in $1 fails"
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

# others_missing: the cross compilers of the other rows, as a release given
# them in -Dwithout takes them to be missing.
others_missing() { others | while read -r line; do (eval "$line" && echo "$triplet-g++"); done | paste -sd' ' -; }

# holds WHY MISSING: whether each of the reasons of WHY, a "Not made" line's,
# holds here: "PROGRAM is missing (apt-get install PACKAGE)", PROGRAM one of
# MISSING, which the release was given to take as missing, or not on the
# PATH; "no SETTING is given", SETTING one of the release's settings and
# unset; or that $src is no checkout with a commit, where it is not.
holds() {
    why=$1
    case $why in
    "$src is not the top of a git checkout" | "$src is a git checkout with no commit yet") ! checkout; return ;;
    esac
    while :; do
        part=${why%%, *}
        case $part in
        *" is missing (apt-get install "*")")
            program=${part%% is missing*}
            case " $2 " in
            *" $program "*) ;;
            *) ! command -v "$program" > /dev/null || return 1 ;;
            esac
            ;;
        "no "*" is given")
            setting=${part#no }
            setting=${setting% is given}
            awk -v s="$setting" '$1 == s { f = 1 } END { exit !f }' "$build/release-settings" || return 1
            [ -z "$(printenv "$setting")" ] || return 1
            ;;
        *) return 1 ;;
        esac
        case $why in *", "*) why=${why#*, } ;; *) return 0 ;; esac
    done
}

# accounted always|signed DIR BUILT MISSING: the files in DIR of the
# release whose output is $tmp/log, unsigned or signed, are the manifest's
# less those that it says it did not make, for reasons that hold here.
# BUILT is the processors whose files it makes, MISSING the programs that
# it was given to take as missing (holds). Its files are every "always"
# name of each processor of the rows and each made once, and of a signed
# release each "signed" name of a channel that made one of its "always"
# files of that processor (of any, for one made once), or that has none.
# Each "Not made: NAME, ..., WHY" line must name files of the manifest, a
# file in one of its folders (apt/word.sources), or "the KIND of P", a
# processor of BUILT that has no file of that kind; each name once.
accounted() {
    m=$build/release-manifest
    : > "$tmp/unmade"
    grep '^-- Not made: ' "$tmp/log" | sed 's/^-- Not made: //' > "$tmp/notmade"
    while IFS= read -r line; do
        rest=$line names=""
        while :; do
            case $rest in *", "*) ;; *) break ;; esac
            item=${rest%%, *}
            awk -v n="$item" '$4 == n { f = 1 } END { exit !f }' "$m" || break
            names="$names $item"
            rest=${rest#*, }
        done
        if [ -z "$names" ]; then
            subject=${rest%%, *}
            case $subject in
            "the "*" of "*)
                kind=${subject#the } p=${subject##* of }
                kind=${kind% of *}
                named "$kind" "$p" > "$tmp/of" 2> /dev/null || fail "the release says: Not made: $line; but $kind is no kind of file"
                case " $3 " in *" $p "*) ;; *) fail "the release says: Not made: $line; but it makes no files of $p" ;; esac
                [ -s "$tmp/of" ] && fail "the release says: Not made: $line; but $p has a file of $kind, $(cat "$tmp/of")"
                continue
                ;;
            */*)
                awk -v n="${subject%%/*}/" '$4 == n { f = 1 } END { exit !f }' "$m" ||
                    fail "the release says: Not made: $line; but ${subject%%/*}/ is no folder of the manifest"
                rest=${rest#*, }
                ;;
            *) fail "the release says: Not made: $line; but $subject is no file of the manifest"; continue ;;
            esac
        fi
        holds "$rest" "$4" || fail "the release says: Not made: $line; but that does not hold here"
        for n in $names; do echo "${n%/}"; done >> "$tmp/unmade"
    done < "$tmp/notmade"
    said=$(LC_ALL=C sort "$tmp/unmade" | uniq -d)
    [ -z "$said" ] || fail "the release says more than once that it did not make $said"
    ls "$2" > "$tmp/present"
    awk -v when="$1" -v procs=" $(names < "$rows" | tr ';' ' ') - * " '
        FNR == NR { present[$0] = 1; next }
        index(procs, " " $1 " ") == 0 { next }
        { n = $4; sub(/\/$/, "", n); p = ($1 == "*") ? "-" : $1 }
        $3 == "always" { print n; always[$2] = 1; if (n in present) { made[$2 " " p] = 1; made[$2 " -"] = 1 }; next }
        when == "signed" { signed[++k] = $2 " " p " " n }
        END {
            for (i = 1; i <= k; i++) {
                split(signed[i], f, " ")
                if (!(f[1] in always) || ((f[1] " " f[2]) in made)) print f[3]
            }
        }' "$tmp/present" "$m" | grep -vxF -f "$tmp/unmade" | LC_ALL=C sort > "$tmp/want"
    same "the files of the release in $2" "$(LC_ALL=C sort "$tmp/present")" "$(cat "$tmp/want")"
}
