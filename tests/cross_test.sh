# One processor of cmake/targets.txt other than the native one, under qemu-user:
#   cross_test.sh TRIPLET LINK QEMU SRC BUILD CMAKE CTEST [-DNAME=VALUE...]
# builds its tree in BUILD/cross/TRIPLET with cmake/cross.cmake, passing the
# options on, runs its unit and command tests under the emulator, and checks
# that its block is the native build's, bytes for bytes, and that its word is
# one static executable of its link kind, for its processor. Skipped (77)
# where the cross compiler or the emulator is missing.
triplet=$1 link=$2 qemu=$3 src=$4 build=$5 cmake=$6 ctest=$7
shift 7
. "$(dirname "$0")/check.sh"

command -v "$triplet-g++" > /dev/null || { echo "SKIP: no $triplet-g++ (apt-get install g++-$triplet)"; exit 77; }
command -v "qemu-$qemu" > /dev/null || { echo "SKIP: no qemu-$qemu (apt-get install qemu-user)"; exit 77; }

tree=$build/cross/$triplet
"$cmake" -Dtriplet="$triplet" -Dsrc="$src" -Dbuild="$tree" -Dtargets=word,unit,command "$@" \
    -P "$src/cmake/cross.cmake" || { echo "FAIL: the build of $tree"; exit 1; }
"$ctest" --test-dir "$tree" -L '^(unit|command)$' --no-tests=error --output-on-failure ||
    fail "the tests of $triplet under qemu-$qemu"

cmp "$tree/wordlist/block.bin" "$build/wordlist/block.bin" || fail "its block is not the native one"

# The ELF header as readelf shows it: class, byte order, machine and flags
# must be those of the target's own C library; its type that of the link.
exe=$tree/word
header() { readelf -h "$1" | grep -E '^ *(Class|Data|Machine|Flags):'; }
same "the ELF headers of word and the target's libc" "$(header "$exe")" "$(header "/usr/$triplet/lib/libc.so.6")"
case $link in
    static-pie) type=DYN ;;
    static) type=EXEC ;;
    *) fail "no ELF type is known for the link kind $link" ;;
esac
readelf -h "$exe" | grep -Eq "^ *Type: +$type " || fail "word is not of ELF type $type: $(readelf -h "$exe" | grep Type:)"
readelf -l "$exe" | grep -q INTERP && fail "word has a program interpreter"
readelf -d "$exe" | grep -q NEEDED && fail "word needs a shared library: $(readelf -d "$exe" | grep NEEDED)"
exit $bad
