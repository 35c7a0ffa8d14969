#!/bin/sh
# The trees of the other processors, as the release builds them
# (cmake/release/trees.cmake):
#
#   trees_test.sh MODE cmake srcdir builddir list version shipped ROWS -- VALUE...
#
# (release.sh says what the arguments are.)
#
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
    echo "usage: trees_test.sh shared|flags cmake srcdir builddir list version shipped ROWS -- VALUE..."
    exit 2
    ;;
esac

finish
