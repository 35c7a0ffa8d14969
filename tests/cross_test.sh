# One processor other than this build's, under qemu-user:
#   cross_test.sh NAME SRC BUILD CTEST ROWS JOBS
# takes its tree, BUILD/cross/NAME, which Release.make and Cross.trees built
# (cmake/release/trees.cmake), runs its unit and command tests under the
# emulator on its oldest model, the first of its row's cpu, JOBS at a time,
# and word on each other model, and checks that its block is the native
# build's, bytes for bytes, and that its word is one static executable of
# its link kind, for its processor. ROWS is the file of the processors' rows
# (release.sh says what it holds). Skipped (77) where the cross compiler or
# the emulator is missing.
name=$1 src=$2 build=$3 ctest=$4 rows=$5 jobs=$6
. "$(dirname "$0")/check.sh"
line=$(grep -E "^debian=$name " "$rows") || { fail "$rows has no row $name"; exit 1; }
eval "$line"
set -- $cpu
first=$1
shift

[ "$tree" = yes ] ||
    { echo "SKIP: no $triplet-g++ (apt-get install g++-$(echo "$triplet" | tr _ -))"; exit 77; }
command -v "qemu-$qemu" > /dev/null || { echo "SKIP: no qemu-$qemu (apt-get install qemu-user)"; exit 77; }

tree=$build/cross/$name
[ -x "$tree/word" ] || { fail "Cross.trees built no $tree/word"; exit 1; }
"$ctest" --test-dir "$tree" -j"$jobs" -L '^(unit|command)$' --no-tests=error --output-on-failure ||
    fail "the tests of $triplet under qemu-$qemu -cpu $first"

for cpu in "$@"; do
    w=$("qemu-$qemu" -L "/usr/$triplet" -cpu "$cpu" "$tree/word") && printf '%s\n' "$w" | grep -Eqx '[a-z]{5,31}|' ||
        fail "word on qemu-$qemu -cpu $cpu printed \"$w\""
done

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
