#!/bin/sh
# The README's recipes, run as they stand there with the built word first on
# PATH: the indented lines of its "Recipes" section, one a recipe, in order.
# Each one's outcome is checked against what the README says it does.
#
#   recipes_test.sh srcdir builddir list
set -u
src=$1 build=$2 list=$3
. "$(dirname "$0")/check.sh"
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

[ $bad = 0 ] && echo "the recipes do what the README says"
exit $bad
