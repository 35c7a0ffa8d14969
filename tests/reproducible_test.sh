#!/usr/bin/env bash
# Two builds of one commit must be byte for byte the same:
#
#     reproducible_test.sh exe|package|release SOURCE_DIR BUILD_DIR ROWS -- [CMAKE_ARGUMENTS...]
#
# exe builds the command and its page twice from the committed tree, copied
# into two folders of different names and depths (with build folders named
# differently again, and the second build later, under another time zone
# and locale), in BUILD_DIR/test-reproducible, and compares the executables;
# package has cpack -G DEB make the package in each of those two builds,
# compares the packages, and checks that their time is the commit's, or
# SOURCE_DATE_EPOCH's where that is set. What they build is HEAD as `git
# archive` gives it: uncommitted changes are not part of the check, and it
# says so. release compares the suite's own release, BUILD_DIR/test-release,
# which Release.make made, with the one that Build.folders made in a clone
# of other folders, with umask 077, in another time zone and locale,
# BUILD_DIR/test-folders/release, and requires among them the files of
# every processor whose tree the build builds: ROWS is the file of the
# processors' rows (release.sh says what it holds). Exits 77 (skipped)
# outside a git checkout.
set -euo pipefail
mode=$1 src=$2 suite=$3 rows=$4
shift 4
[ "${1:-}" = -- ] && shift
case $mode in
  exe|package|release) ;;
  *) echo "usage: reproducible_test.sh exe|package|release SOURCE_DIR BUILD_DIR ROWS -- [CMAKE_ARGUMENTS...]"; exit 2 ;;
esac

if ! command -v git >/dev/null || ! git -C "$src" rev-parse --verify -q HEAD >/dev/null 2>&1; then
  echo "skipped: $src is not a git checkout, so there is no commit to build twice"
  exit 77
fi
commit=$(git -C "$src" rev-parse HEAD)
if [ "$mode" != release ] && [ -n "$(git -C "$src" status --porcelain --untracked-files=no)" ]; then
  echo "note: $src has uncommitted changes; this checks commit $commit without them"
fi
# Neither build may be given a time: the package must take the commit's;
# nor a key, as a signature differs each time it is made.
unset SOURCE_DATE_EPOCH WORD_SIGNING_KEY
# The project's own builds: flags of whatever runs the suite, as a
# distribution's packaging exports them, write the folders into the
# objects (-g), which such a distribution keeps alike by building in the
# same ones.
. "$(dirname "$0")/check.sh"
unflag

# The two builds, which exe makes and package packages.
work=$suite/test-reproducible
one=$work/one
two=$work/second-copy/in/a/deeper/folder
later=(TZ=Pacific/Kiritimati LC_ALL=C.UTF-8)
if [ "$mode" = exe ]; then
  rm -rf "$work"
  for d in "$one" "$two"; do
    mkdir -p "$d/src"
    git -C "$src" archive "$commit" | tar -x -C "$d/src"
  done
fi

build() {  # source dir, build dir, env...
  local s=$1 b=$2
  shift 2
  if ! env "$@" cmake -S "$s" -B "$b" -DBUILD_TESTING=OFF "${cmake_args[@]}" >"$b.log" 2>&1 ||
     ! env "$@" cmake --build "$b" --target word man -j"$jobs" >>"$b.log" 2>&1; then
    cat "$b.log"
    echo "FAILED: the build in $b"
    exit 1
  fi
}
package() {  # build dir, env...
  local b=$1
  shift
  [ -f "$b/word" ] || { echo "FAILED: there is no build in $b to package (Reproducible.exe makes it)"; exit 1; }
  rm -f "$b"/word_*.deb
  if ! (cd "$b" && env "$@" cpack -G DEB) >>"$b.log" 2>&1; then
    cat "$b.log"
    echo "FAILED: cpack -G DEB in $b"
    exit 1
  fi
}
cmake_args=("$@")
jobs=$(cmake -P "$src/cmake/modules/jobs.cmake" 2>&1)
# named WHAT [PROCESSOR]: the names of the release's files, from the build's
# manifest (check.sh says more).
named() { (build=$suite && . "$(dirname "$0")/check.sh" && named "$@"); }
if [ "$mode" = release ]; then
  a=$suite/test-release
  b=$suite/test-folders/release
  for d in "$a" "$b"; do
    [ -f "$d/SHA256SUMS" ] || { echo "FAILED: there is no release in $d to compare (Release.make and Build.folders make them)"; exit 1; }
  done
elif [ "$mode" = exe ]; then
  build "$one/src" "$one/build"
  sleep 2
  build "$two/src" "$two/out-of-tree-objects" "${later[@]}"
else
  package "$one/build"
  sleep 2
  package "$two/out-of-tree-objects" "${later[@]}"
fi

if [ "$mode" = release ]; then
  # Every file, those of the release's folders (the image's layout) too.
  (cd "$a" && find . -type f -printf '%P\0' | LC_ALL=C sort -z | xargs -0 sha256sum) | sed 's/^/  /'
  if [ "$(ls "$a")" != "$(ls "$b")" ]; then
    echo "FAILED: the release of Build.folders has other files than the suite's:"
    ls "$a" "$b"
    exit 1
  fi
  # A suite's build that leaves its folders in the objects (WORD_MAP_PATHS
  # off, as where its first configure was given flags of its own, as a
  # distribution gives them) writes into this processor's command a build
  # ID that a build in other folders does not share: its files, those made
  # of every processor's files (the manifest's *), and so SHA256SUMS, are
  # left out of the comparison.
  exempt=()
  if grep -qx 'WORD_MAP_PATHS:BOOL=OFF' "$suite/CMakeCache.txt"; then
    eval "$(head -n1 "$rows")"
    mapfile -t exempt < <(awk -v p="$debian" -v s="$(named sums)" '$3 == "always" && ($1 == p || $1 == "*" || $4 == s) { sub(/\/$/, "", $4); print $4 }' \
                            "$suite/release-manifest")
    echo "note: the suite's build leaves its folders in the objects (WORD_MAP_PATHS=OFF); not compared: ${exempt[*]}"
  fi
  differ=
  for f in "$a"/*; do
    n=${f##*/}
    for e in "${exempt[@]}"; do
      [ "$n" = "$e" ] && continue 2
    done
    if [ -d "$f" ]; then
      diff -r "$f" "$b/$n" > /dev/null || differ="$differ $n/"
    else
      cmp "$f" "$b/$n" || differ="$differ $n"
    fi
  done
  if [ -n "$differ" ]; then
    echo "FAILED: the release of Build.folders and the suite's differ in$differ"
    exit 1
  fi
  # Among them the packages and the archive of this machine's processor,
  # and of every other one whose tree the build builds.
  while read -r line; do
    eval "$line"
    kinds=(deb archive)
    command -v zstd > /dev/null && kinds+=(arch)
    for f in $(for w in "${kinds[@]}"; do named $w "$debian"; done); do
      [ -f "$a/$f" ] || { echo "FAILED: the release has no $f"; exit 1; }
    done
  done < <(grep -E ' tree=(here|yes)( |$)' "$rows")
  if [ ${#exempt[@]} -gt 0 ]; then
    echo "skipped in part (the rest is the same): not compared: ${exempt[*]}, since the suite's build leaves its folders in its objects (WORD_MAP_PATHS=OFF)"
    exit 77
  fi
  echo "passed: the release made in another clone, folder, umask, time zone and locale is the suite's ($(ls "$a" | wc -l) files)"
  exit 0
fi

if [ "$mode" = exe ]; then
  a=$one/build/word
  b=$two/out-of-tree-objects/word
else
  a=$(echo "$one"/build/word_*.deb)
  b=$(echo "$two"/out-of-tree-objects/word_*.deb)
fi
sha256sum "$a" "$b" | sed "s|$work/||"
if ! cmp "$a" "$b"; then
  echo "FAILED: two builds of $commit differ"
  exit 1
fi
what="$(stat -c %s "$a") bytes"

if [ "$mode" = package ]; then
  # times DEB: the times of the files in the package, in UTC, each once.
  times() { dpkg-deb --fsys-tarfile "$1" | TZ=UTC tar -tv --full-time | awk '{ print $4, $5 }' | sort -u; }
  at() { date -u -d "@$1" '+%F %T'; }
  committed=$(git -C "$src" log -1 --format=%ct "$commit")
  if [ "$(times "$a")" != "$(at "$committed")" ]; then
    echo "FAILED: the package's times are not the commit's, $(at "$committed"):"
    times "$a"
    exit 1
  fi
  # Where SOURCE_DATE_EPOCH is set, it is the time, whatever the commit's.
  rm -rf "$work/set"
  (cd "$two/out-of-tree-objects" && SOURCE_DATE_EPOCH=$((committed + 86400)) cpack -G DEB -B "$work/set") \
    >>"$two/out-of-tree-objects.log" 2>&1 || { cat "$two/out-of-tree-objects.log"; echo "FAILED: cpack"; exit 1; }
  if [ "$(times "$work"/set/word_*.deb)" != "$(at $((committed + 86400)))" ]; then
    echo "FAILED: a package made with SOURCE_DATE_EPOCH set does not take its time"
    exit 1
  fi
  what="$what, all of the commit's time, $(at "$committed")"
fi
echo "passed: two builds of $commit from different folders are identical ($what)"
