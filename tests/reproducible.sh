#!/usr/bin/env bash
# Builds the command twice from the committed tree, copied into two folders of
# different names and depths (with build folders named differently again, and
# the second build under another time zone and locale), and requires the two
# executables to be byte for byte the same.
#
#     reproducible.sh SOURCE_DIR [CMAKE_ARGUMENTS...]
#
# What is built is HEAD as `git archive` gives it: uncommitted changes are not
# part of the check, and it says so. Exits 77 (skipped) outside a git checkout.
set -euo pipefail
src=$1
shift

if ! command -v git >/dev/null || ! git -C "$src" rev-parse --verify -q HEAD >/dev/null 2>&1; then
  echo "skipped: $src is not a git checkout, so there is no commit to build twice"
  exit 77
fi
commit=$(git -C "$src" rev-parse HEAD)
if [ -n "$(git -C "$src" status --porcelain --untracked-files=no)" ]; then
  echo "note: $src has uncommitted changes; this checks commit $commit without them"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/word-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT
one=$work/one
two=$work/second-copy/in/a/deeper/folder
for d in "$one" "$two"; do
  mkdir -p "$d/src"
  git -C "$src" archive "$commit" | tar -x -C "$d/src"
done

build() {  # source dir, build dir, env...
  local s=$1 b=$2
  shift 2
  if ! env "$@" cmake -S "$s" -B "$b" -DBUILD_TESTING=OFF "${cmake_args[@]}" >"$b.log" 2>&1 ||
     ! env "$@" cmake --build "$b" --target word -j2 >>"$b.log" 2>&1; then
    cat "$b.log"
    echo "FAILED: the build in $b"
    exit 1
  fi
}
cmake_args=("$@")
build "$one/src" "$one/build"
build "$two/src" "$two/out-of-tree-objects" TZ=Pacific/Kiritimati LC_ALL=C.UTF-8

a=$one/build/word
b=$two/out-of-tree-objects/word
sha256sum "$a" "$b" | sed "s|$work/||"
if ! cmp "$a" "$b"; then
  echo "FAILED: two builds of $commit differ"
  exit 1
fi
echo "passed: two builds of $commit from different folders are identical ($(stat -c %s "$a") bytes)"
