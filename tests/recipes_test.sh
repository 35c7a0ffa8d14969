#!/bin/sh
# The README's recipes, run as they stand there:
#
#   recipes_test.sh readme srcdir builddir list
#   recipes_test.sh archive srcdir builddir list version ROWS
#   recipes_test.sh rpm srcdir builddir list version ROWS
#
# readme   the indented lines of its "Recipes" section, one a recipe, in
#          order, with the built word (in builddir) first on PATH; each
#          one's outcome is checked against what the README says it does
# archive  the recipe of "Binary archive" that installs the archive of the
#          machine at hand: with the release's archives, which Release.make
#          made into builddir/test-release, and with stand-ins on every
#          machine that uname -m can name; ROWS is the file of the
#          processors' rows (release.sh says what it holds)
# rpm      the recipe of "RPM distributions", and its dnf form, on every
#          machine that uname -m can name, and where setarch can, on this
#          one as a 32-bit x86 one: each must take the release's RPM of
#          that machine's row, by the names of builddir/release-manifest,
#          which configuring writes; rpm and dnf are stand-ins that install
#          nothing
set -u
mode=$1 src=$2 build=$3 list=$4 version=${5:-} rows=${6:-}
. "$(dirname "$0")/check.sh"

case $mode in
readme)
    PATH=$(cd "$build" && pwd):$PATH
    export PATH

    sed -n '/^## Recipes/,/^## /{/^    /s/^    //p}' "$src/README.md" > "$tmp/recipes"
    [ "$(wc -l < "$tmp/recipes")" = 4 ] || { cat "$tmp/recipes"; fail "the README has not the 4 recipes this test knows"; exit 1; }
    recipe() { sed -n "$1p" "$tmp/recipes"; }
    inlist() { [ -z "$1" ] || grep -qxF -e "$1" "$list"; }

    # 1: a passphrase of four words joined by hyphens.
    for i in 1 2 3; do
        out=$(bash -c "$(recipe 1)") || fail "recipe 1 ended with $?"
        echo "$out" | grep -qxE '[a-z]*(-[a-z]*){3}' || fail "recipe 1 gave \"$out\", not four words and hyphens"
        for w in $(echo "$out" | tr - ' '); do inlist "$w" || fail "recipe 1 gave \"$w\", not in the list"; done
    done

    # 2: a new folder under /tmp named after a word.
    out=$(cd "$tmp" && TMPDIR=$tmp bash -c "$(recipe 2)"' && echo "$d"') || fail "recipe 2 ended with $?"
    [ -d "$out" ] || fail "recipe 2 made no folder: \"$out\""
    name=$(basename "$out")
    inlist "${name%-??????}" || fail "recipe 2's folder \"$name\" is not a word of the list and six characters"
    [ "$out" = "" ] || rmdir "$out"

    # 3: a word of at least 8 letters.
    for i in 1 2 3; do
        out=$(bash -c "$(recipe 3)") || fail "recipe 3 ended with $?"
        [ ${#out} -ge 8 ] && inlist "$out" || fail "recipe 3 gave \"$out\", not a word of 8 letters or more"
    done

    # 4: the guessing game, answered wrongly and then rightly.
    # (bash shows the prompt only to a terminal.)
    out=$(echo nonsense | bash -c "$(recipe 4)") || fail "recipe 4 ended with $?"
    w=$(echo "$out" | sed -n 's/^No, it was \([a-z]*\)\.$/\1/p')
    echo "$out" | grep -qx 'No, it was [a-z]*\.' && inlist "$w" || fail "recipe 4, answered wrongly, said: $out"
    # The same game with a word that is known, answered rightly.
    mkdir "$tmp/bin" && printf '#!/bin/sh\necho quibble\n' > "$tmp/bin/word" && chmod +x "$tmp/bin/word"
    out=$(echo quibble | PATH=$tmp/bin:$PATH bash -c "$(recipe 4)")
    [ "$out" = "Right." ] || fail "recipe 4, answered rightly, said: $out"
    ;;
archive)
    out=$build/test-release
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
    # Every processor's archive that the release made is one that the recipe
    # takes somewhere.
    grep -E ' tree=(here|yes)( |$)' "$rows" | while read -r line; do
        eval "$line"
        case "$taken " in *" $uname "*) ;; *) echo "FAIL: the recipe never takes word-$version-$uname-linux.tar.gz" ;; esac
    done > "$tmp/never"
    [ -s "$tmp/never" ] && { cat "$tmp/never"; bad=1; }
    ;;
rpm)
    # The README's recipe that installs the RPM of the machine at hand, and
    # the same with the dnf command that the README gives for its last line.
    sed -n '/^### RPM distributions/,/^### /{/^    /s/^    //p}' "$src/README.md" > "$tmp/recipe"
    grep -q 'uname -m' "$tmp/recipe" || fail "README.md has no recipe that picks the RPM by uname -m"
    dnf=$(sed -n '/^### RPM distributions/,/^### /p' "$src/README.md" | tr '\n' ' ' |
          grep -o '`dnf install -y [^`]*`' | head -n1 | tr -d '`')
    sed "\$s|rpm -i .*|$dnf|" "$tmp/recipe" > "$tmp/recipe.dnf"
    [ -n "$dnf" ] && ! cmp -s "$tmp/recipe" "$tmp/recipe.dnf" ||
        fail "README.md gives no dnf install -y for the last line of its recipe, rpm -i"
    # Empty stand-ins of every RPM of the release, by the manifest's names;
    # rpm and dnf, stand-ins too, print the file that they were given, or
    # fail as rpm does where it is not there. Asked --eval, the stand-in rpm
    # answers as the rpm of the machine that uname -m names does (which
    # adds el on little-endian MIPS), so that a recipe that asks rpm is
    # judged by what it would get there.
    mkdir "$tmp/rpms" "$tmp/fake" "$tmp/pm"
    while read -r line; do (eval "$line" && named rpm "$debian"); done < "$rows" > "$tmp/names"
    [ -s "$tmp/names" ] || fail "the manifest names no RPM"
    (cd "$tmp/rpms" && xargs touch < "$tmp/names")
    printf '#!/bin/sh\necho "$FAKE_UNAME"\n' > "$tmp/fake/uname"
    printf '#!/bin/sh\ncat > /dev/null; echo " $FAKE_OD"\n' > "$tmp/fake/od"
    REAL_RPM=$(command -v rpm || echo false)
    export REAL_RPM
    cat > "$tmp/pm/rpm" <<'PM'
#!/bin/sh
if [ "$1" = --eval ]; then
    m=$(uname -m)
    case $m in mips | mips64) case $(printf '\1\0' | od -An -tx2) in *0001) m=${m}el ;; esac ;; esac
    exec "$REAL_RPM" --target "$m-linux" --eval "$2"
fi
for f; do :; done
f=${f#./}
[ -f "$f" ] || { echo "error: open of $f failed: No such file or directory" >&2; exit 1; }
echo "$f"
PM
    cp "$tmp/pm/rpm" "$tmp/pm/dnf"
    chmod +x "$tmp/fake/uname" "$tmp/fake/od" "$tmp/pm/rpm" "$tmp/pm/dnf"
    # try WHERE WANT [ENV...] [COMMAND...]: each recipe, run in the folder
    # of stand-ins with ENV, under COMMAND where one is given, must install
    # the RPM WANT, or where WANT is empty fail, saying why, and install
    # none.
    try() {
        where=$1 want=$2
        shift 2
        for r in recipe recipe.dnf; do
            (cd "$tmp/rpms" && env PATH="$tmp/pm:$PATH" "$@" sh "$tmp/$r") > "$tmp/got" 2> "$tmp/err"
            status=$?
            if [ -z "$want" ]; then
                [ $status != 0 ] && [ -s "$tmp/err" ] && [ ! -s "$tmp/got" ] ||
                    fail "the $r on $where installs, or says nothing: status $status, $(cat "$tmp/got" "$tmp/err")"
            else
                same "the RPM that the $r takes on $where" "$(cat "$tmp/got" "$tmp/err")" "$want"
            fi
        done
    }
    # Each case: what uname -m says, the byte order as od shows it, the row
    # whose RPM the recipe must take (- for none), and the RPM architecture
    # of that one of the row's RPMs.
    cat > "$tmp/cases" <<'CASES'
x86_64 0001 amd64 x86_64
i686 0001 i386 i686
i586 0001 - -
i386 0001 - -
aarch64 0001 arm64 aarch64
armv5tel 0001 armel armv5tel
armv6l 0001 armel armv6hl
armv7l 0001 armhf armv7hl
armv8l 0001 armhf armv7hl
riscv64 0001 riscv64 riscv64
ppc64le 0001 ppc64el ppc64le
ppc64 0100 ppc64 ppc64
s390x 0100 s390x s390x
mips 0001 mipsel mipsel
mips 0100 - -
mips64 0001 mips64el mips64el
mips64 0100 - -
CASES
    while read -r name order row arch; do
        want=""
        [ "$row" = - ] || want=$(named rpm "$row" | grep -F ".$arch.rpm")
        try "$name ($order)" "$want" PATH="$tmp/fake:$tmp/pm:$PATH" FAKE_UNAME="$name" FAKE_OD="$order"
    done < "$tmp/cases"
    # Every row has a case.
    while read -r line; do
        eval "$line"
        grep -q "^[^ ]* [^ ]* $debian " "$tmp/cases" || fail "no machine of $debian is tried"
    done < "$rows"
    # And this machine itself, as a 32-bit x86 one, with its own uname and
    # od.
    if [ "$(setarch i686 uname -m 2> /dev/null)" = i686 ]; then
        try "this machine under setarch i686" "$(named rpm i386)" setarch i686
    else
        unchecked "the recipe under setarch i686, which does not run here"
    fi
    ;;
*)
    echo "usage: recipes_test.sh readme|archive|rpm srcdir builddir list [version ROWS]"
    exit 2
    ;;
esac

finish
