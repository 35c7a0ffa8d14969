#!/bin/sh
# What the driver of the release, cmake/release/release.cmake, does: the
# files it makes, what it leaves out, and when it stops.
#
#   driver_test.sh MODE cmake srcdir builddir list version shipped ROWS -- VALUE...
#
# (release.sh says what the arguments are.)
#
# make     makes the release files into builddir/test-release, as the target
#          release does: this processor's, and each other's whose tree this
#          build builds
# bare     makes them as if git, rpmbuild, reuse and every cross compiler were
#          missing: each is one line, the rest is made, of the changelog's time
# fails    makes them with a tar that fails: the release must stop, naming
#          the step, and leave no file behind; and where an earlier release
#          is, that one and a key that is not there each stop it, leaving
#          the earlier one as it was
# owner    makes them from a clone that another user owns, which git
#          refuses: the release must stop and say how to allow it (as root
#          only; skipped, 77, otherwise)
# stale    makes them where the word.spec or the PKGBUILD that this build
#          wrote is not the source's: the release must stop, say how to make
#          it so, and leave no file behind (skipped, 77, for another list)
# source   the source archive: the commit's files and time; the README's
#          first command builds word in it, outside any checkout (skipped,
#          77, where there is none: not a checkout)
# sums     SHA256SUMS covers every other file and sha256sum -c passes; the
#          SPDX document is of the source archive, of the package time
# shared   the release's build of a tree that another build holds waits
#          until that one lets it go (skipped, 77, where no other
#          processor's tree is built)
# flags    a tree of another processor, configured and built by a build
#          whose environment holds Arch's or Fedora's flags for this
#          machine's compiler (-march=x86-64, say), as their packaging
#          exports them, takes none of them (skipped, 77, where no other
#          processor's tree is built)
. "$(dirname "$0")/release.sh"

case $mode in
make)
    make_release "$out" "" "$@"
    want=$sums
    while read -r line; do
        row "$line"
        want="$want
$deb
$archive"
        command -v rpmbuild > /dev/null && want="$want
$(printf '%s\n' $rpms)"
        [ -n "$pkg" ] && want="$want
$pkg"
    done < "$tmp/rows"
    checkout && want="$want
$srcball"
    checkout && command -v rpmbuild > /dev/null && want="$want
$srpm"
    command -v reuse > /dev/null && want="$want
$spdx"
    same "release files" "$(ls "$out" | LC_ALL=C sort)" "$(echo "$want" | LC_ALL=C sort)"
    [ -e "$out-work" ] && fail "the release left its work folder, $out-work"
    same "what the release says of signing" "$(grep -F 'signed' "$tmp/log")" \
        "-- Not signed: no WORD_SIGNING_KEY is given, so the RPMs are unsigned, and there is no $sumsig, $signkey, $(named apt)/, $(named dnf)/ or $(named pacman)/"
    ;;
bare)
    # In a checkout without git, cmake/cpack/commit-time is not filled in, and the
    # time is the changelog's.
    make_release "$build/test-release-bare" "git;rpmbuild;reuse;$(others | names)" "$@"
    same "what was left out" "$(grep 'Not made' "$tmp/log")" "$({
        echo "-- Not made: $(echo $rpms | sed 's/ /, /g'), rpmbuild is missing (apt-get install rpm)"
        [ -n "$pacman" ] && [ -z "$pkg" ] && echo "-- Not made: $(named arch "$debian"), zstd is missing (apt-get install zstd)"
        others | while read -r line; do
            row "$line"
            arch=$(named arch "$debian")
            echo "-- Not made: $deb, $archive, $(echo $rpms | sed 's/ /, /g')${arch:+, $arch}, $triplet-g++ is missing (apt-get install g++-$(echo "$triplet" | tr _ -))"
        done
        echo "-- Not made: $srcball, git is missing (apt-get install git)"
        echo "-- Not made: $srpm, rpmbuild is missing (apt-get install rpm)"
        echo "-- Not made: $spdx, reuse is missing (apt-get install reuse)"; })"
    same "release files" "$(ls "$build/test-release-bare" | LC_ALL=C sort)" "$(printf '%s\n' "$sums" "$archive" "$deb" $pkg | LC_ALL=C sort)"
    sums "$build/test-release-bare"
    same "the archive's times" \
        "$(TZ=UTC tar -tvzf "$build/test-release-bare/$archive" --full-time | awk '{ print $4, $5 }' | sort -u)" \
        "$(utc "$(package_time nogit)")"
    rm -rf "$build/test-release-bare"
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
    # Where an earlier release is, a release that stops, before it builds
    # anything or after, leaves it as it was.
    mkdir "$tmp/earlier"
    echo "0123  word-0.9.tar.gz" > "$tmp/earlier/$sums"
    echo "the earlier release" > "$tmp/earlier/word-0.9.tar.gz"
    cp -a "$tmp/earlier" "$tmp/kept"
    for how in -Dkey=0000000000000000000000000000000000000000 -Dtar="$tmp/tar"; do
        release "$tmp/kept" "$@" "$how" && fail "the release succeeded with $how"
        diff -r "$tmp/earlier" "$tmp/kept" > /dev/null || fail "a release stopped by $how did not leave the earlier one as it was"
        [ -e "$tmp/kept-work" ] && fail "a release stopped by $how left its work folder"
    done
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
stale)
    [ "$shipped" = ON ] ||
        { echo "skipped: word.spec and the PKGBUILD of the source are those of the shipped list, and this build is of $list"; exit 77; }
    # Each as a template changed but not copied to the source leaves it: one
    # line more than the source's.
    for f in word.spec:rpmfile PKGBUILD:pkgbuild; do
        name=${f%%:*}
        { cat "$build/$name" && echo "# changed"; } > "$tmp/$name"
        release "$tmp/out" "$@" -D"${f#*:}=$tmp/$name" && fail "the release went on with a $name that is not the source's"
        tr -s ' \n' '  ' < "$tmp/log" | grep -qF "No release: the $name of the source is not the one that cmake/release/$name.in makes now; cp '$tmp/$name' '$src/$name' and commit it" ||
            { cat "$tmp/log"; fail "the release did not say that the $name of the source is not the one made now, and how to make it so"; }
        [ -e "$tmp/out" ] && fail "a release stopped for $name left files in $tmp/out"
        [ -e "$tmp/out-work" ] && fail "a release stopped for $name left its work folder"
    done
    ;;
source)
    if ! checkout || [ ! -f "$out/$srcball" ]; then
        echo "skipped: $src is not a git checkout, so there is no source archive"
        exit 77
    fi
    a=$out/$srcball top=${srcball%.tar.gz}
    plain_gz "$a"
    t=$(git -C "$src" log -1 --format=%ct)
    same "the source archive's files" "$(tar -tzf "$a" | grep -v '/$')" \
        "$(git -C "$src" ls-tree -r --name-only HEAD | sed "s|^|$top/|")"
    same "the source archive's times" "$(TZ=UTC tar -tvzf "$a" --full-time | awk '{ print $4, $5 }' | sort -u)" "$(utc "$t")"
    mkdir "$tmp/u" && tar -xzf "$a" -C "$tmp/u" || fail "tar cannot unpack $a"
    same "cmake/cpack/commit-time" "$(cat "$tmp/u/$top/cmake/cpack/commit-time")" "$t"
    # The README's first quick-start command, as it stands there.
    cmd=$(grep -m1 -x ' *cmake -S .*--target word && build/word' "$src/README.md" | sed 's/^ *//')
    [ -n "$cmd" ] || fail "README.md has no quick-start command that builds word"
    git -C "$tmp/u/$top" rev-parse 2>/dev/null && fail "the unpacked source is inside a checkout"
    (cd "$tmp/u/$top" && sh -c "$cmd") > "$tmp/out" 2> "$tmp/err" ||
        { cat "$tmp/out" "$tmp/err"; fail "the quick-start command fails in the source archive"; }
    w=$(tail -n1 "$tmp/out")
    [ -n "$w" ] && grep -qxF -e "$w" "$list" || fail "the built word printed \"$w\", which is not in the list"
    runs "$tmp/u/$top/build/word"
    ;;
sums)
    [ -f "$out/$sums" ] || { echo "no $sums to look at in $out"; exit 1; }
    sums "$out"
    spdx=$out/$spdx
    if [ ! -f "$spdx" ]; then
        unchecked "the SPDX document, which the release made none of: reuse is missing (apt-get install reuse)"
        finish
    fi
    same "the SPDX document's time" "$(grep '^Created: ' "$spdx")" \
        "Created: $(TZ=UTC date -d "@$(package_time)" '+%FT%TZ')"
    v5='[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}'
    grep -qxE "DocumentNamespace: http://spdx.org/spdxdocs/spdx-v2.1-$v5" "$spdx" ||
        fail "the SPDX namespace is not one named by the document: $(grep '^DocumentNamespace' "$spdx")"
    same "the SPDX document's name" "$(grep '^DocumentName: ' "$spdx")" "DocumentName: ${srcball%.tar.gz}"
    if [ -f "$out/$srcball" ]; then
        # Of the source archive's files, less the licences that REUSE keeps
        # apart, with their checksums there: cmake/cpack/commit-time filled in.
        top=${srcball%.tar.gz}
        mkdir "$tmp/u" && tar -xzf "$out/$srcball" -C "$tmp/u"
        same "the files in the SPDX document" "$(sed -n 's|^FileName: \./||p' "$spdx")" \
            "$(cd "$tmp/u/$top" && find . -type f ! -path './LICENSES/*' ! -path './.reuse/*' |
               sed 's|^\./||' | LC_ALL=C sort)"
        same "the SPDX checksum of cmake/cpack/commit-time" \
            "$(grep -A2 '^FileName: ./cmake/cpack/commit-time$' "$spdx" | sed -n 's/^FileChecksum: SHA1: //p')" \
            "$(sha1sum < "$tmp/u/$top/cmake/cpack/commit-time" | cut -d' ' -f1)"
    else
        unchecked "the SPDX document's files against the source archive, which the release made none of (not a checkout)"
    fi
    ;;
shared)
    p=$(sed -n 2p "$tmp/rows" | names)
    [ -n "$p" ] || { echo "skipped: no other processor's tree is built here"; exit 77; }
    # Built once, so that its second build has nothing to do and takes a
    # second or two; meanwhile another build holds the tree's lock, as
    # trees.cmake takes it, for 5 s, and says when it lets go.
    built() { "$cmake" "$@" -Dtrees="$p" -Dtargets=release-files -P "$src/cmake/release/trees.cmake" > "$tmp/log" 2>&1; }
    built "$@" || { cat "$tmp/log"; fail "the build of the tree of $p failed"; exit 1; }
    cat > "$tmp/hold.cmake" <<EOF
file(LOCK "$build/cross/$p.lock" GUARD PROCESS)
file(WRITE "$tmp/held" "")
execute_process(COMMAND sleep 5)
file(WRITE "$tmp/released" "")
EOF
    "$cmake" -P "$tmp/hold.cmake" &
    holder=$!
    while [ ! -e "$tmp/held" ] && kill -0 "$holder" 2> /dev/null; do sleep 0.1; done
    [ -e "$tmp/held" ] || { fail "another build could not hold the lock of the tree of $p"; exit 1; }
    built "$@" || { cat "$tmp/log"; fail "the build of the tree of $p failed"; }
    [ -e "$tmp/released" ] || fail "the tree of $p was built while another build held it"
    wait
    ;;
flags)
    [ -n "$(sed -n 2p "$tmp/rows")" ] || { echo "skipped: no other processor's tree is built here"; exit 77; }
    row "$(sed -n 2p "$tmp/rows")"
    . "$(dirname "$0")/flags.sh"
    for d in arch fedora; do
        t=$tmp/$d/cross/$debian
        (distro_flags $d && "$cmake" "$@" -Dbuild="$tmp/$d" -Dtrees="$debian" -Dtargets=word -P "$src/cmake/release/trees.cmake") \
            > "$tmp/log" 2>&1 || { cat "$tmp/log"; fail "the tree of $debian does not build under $d's flags"; continue; }
        same "the flags of the tree of $debian under $d's" \
            "$(grep -E '^CMAKE_(C|CXX|ASM|EXE_LINKER)_FLAGS:' "$t/CMakeCache.txt")" "CMAKE_ASM_FLAGS:STRING=
CMAKE_CXX_FLAGS:STRING=
CMAKE_C_FLAGS:STRING=
CMAKE_EXE_LINKER_FLAGS:STRING="
        if command -v "$emu" > /dev/null; then
            runs "$t/word" "$emu"
        else
            unchecked "whether the word of the tree of $debian built under $d's flags runs: $emu is missing (apt-get install qemu-user)"
        fi
        echo "$d: the tree of $debian builds with its own flags"
    done
    ;;
*)
    echo "usage: driver_test.sh make|bare|fails|owner|stale|source|sums|shared|flags cmake srcdir builddir list version shipped ROWS -- VALUE..."
    exit 2
    ;;
esac

finish
