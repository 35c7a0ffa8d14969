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
#          build builds; each file of the manifest that it does not make it
#          says so of, for a reason that holds here (release.sh's
#          accounted); what it said is kept in builddir/test-release.log,
#          for the tests of the channels
# bare     makes them as if git, rpmbuild, reuse and every cross compiler were
#          missing: each is one line, the rest is made, of the changelog's time
# fails    makes them with a tar that fails: the release must stop, naming
#          the step, and leave no file behind; and where an earlier release
#          is, that one, a key that is not there and Ctrl-C each stop it,
#          leaving the earlier one as it was, and no work folder
# owner    makes them from a clone that another user owns, which git
#          refuses: the release must stop and say how to allow it (as root
#          only; skipped, 77, otherwise)
# stale    makes them where the word.spec or the PKGBUILD that this build
#          wrote is not the source's: the release must stop, say how to make
#          it so, and leave no file behind (skipped, 77, for another list)
. "$(dirname "$0")/release.sh"

case $mode in
make)
    make_release "$out" "" "$@"
    cp "$tmp/log" "$build/test-release.log"
    accounted always "$out" "$(names < "$tmp/rows" | tr ';' ' ')" ""
    [ -e "$out-work" ] && fail "the release left its work folder, $out-work"
    # Each file that only a signed release makes, the release's own first,
    # then each channel's, in order.
    unsigned=$(awk '($1 == "-" || $1 == "*") && $3 == "signed" { print $4 }' "$build/release-manifest")
    same "what the release says of signing" "$(grep -F 'signed' "$tmp/log")" \
        "-- Not signed: no WORD_SIGNING_KEY is given, so no package is signed, and there is no $(echo "$unsigned" | sed '$d' | paste -sd, - | sed 's/,/, /g') or $(echo "$unsigned" | tail -n1)"
    ;;
bare)
    # In a checkout without git, cmake/cpack/commit-time is not filled in, and the
    # time is the changelog's.
    make_release "$build/test-release-bare" "git;rpmbuild;reuse;$(others | names)" "$@"
    accounted always "$build/test-release-bare" "$debian" "git rpmbuild reuse $(others_missing)"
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
    # Stopped by Ctrl-C, as the target release runs it, under tidy.sh: here
    # in its tar, which waits to be stopped, in a process group of its own,
    # which the interrupt goes to as a terminal sends it (and which takes
    # it: a shell's background job would ignore it).
    printf '#!/bin/sh\ntouch "%s"\nexec sleep 30\n' "$tmp/waiting" > "$tmp/tar"
    setsid env --default-signal=INT sh "$src/cmake/release/tidy.sh" "$tmp/kept-work" "$cmake" "$@" -Dtar="$tmp/tar" \
        -Dout="$tmp/kept" -P "$src/cmake/release/release.cmake" > "$tmp/log" 2>&1 &
    pid=$!
    i=0
    while [ ! -e "$tmp/waiting" ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i + 1)); done
    [ -e "$tmp/kept-work" ] || fail "the release had no work folder while it ran"
    kill -INT "-$pid"
    i=0
    # (Once it ends, it is a zombie until waited for.)
    running() { case $(ps -o stat= -p $pid) in Z* | "") return 1 ;; esac; }
    while running && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
    running && { fail "the release went on after Ctrl-C"; kill -KILL "-$pid"; }
    wait $pid && fail "the release stopped by Ctrl-C exited 0"
    diff -r "$tmp/earlier" "$tmp/kept" > /dev/null || fail "a release stopped by Ctrl-C did not leave the earlier one as it was"
    [ -e "$tmp/kept-work" ] && fail "a release stopped by Ctrl-C left its work folder"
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
    for f in word.spec:rpmfile:rpm PKGBUILD:pkgbuild:pacman; do
        name=${f%%:*} value=${f#*:} channel=${f##*:}
        value=${value%:*}
        { cat "$build/$name" && echo "# changed"; } > "$tmp/$name"
        release "$tmp/out" "$@" -D"$value=$tmp/$name" && fail "the release went on with a $name that is not the source's"
        tr -s ' \n' '  ' < "$tmp/log" | grep -qF "No release: the $name of the source is not the one that cmake/channels/$channel/$name.in makes now; cp '$tmp/$name' '$src/$name' and commit it" ||
            { cat "$tmp/log"; fail "the release did not say that the $name of the source is not the one made now, and how to make it so"; }
        [ -e "$tmp/out" ] && fail "a release stopped for $name left files in $tmp/out"
        [ -e "$tmp/out-work" ] && fail "a release stopped for $name left its work folder"
    done
    ;;
*)
    echo "usage: driver_test.sh make|bare|fails|owner|stale cmake srcdir builddir list version shipped ROWS -- VALUE..."
    exit 2
    ;;
esac

finish
