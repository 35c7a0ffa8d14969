#!/usr/bin/env bash
# Measures word, built in build-bench/, and prints from one run, as Markdown:
#
#  - the figures: wall time against a static program that only prints a
#    constant word (the floor), against one that also reads every byte of the
#    value once and writes an offset for each entry into memory of just their
#    size without reading a length (the limit), and against `shuf -n 1` over
#    the same list, taken in turn run by run; the time above the floor
#    against the limit's; peak resident memory against the block's size;
#    how the time above the floor grows from 1 to 4 and 16 times the entries;
#    instructions per entry under callgrind; and the reader alone from cold
#    caches against a bare copy of the block and against the limit's work,
#    under Google Benchmark;
#  - the growth: made-up lists of 1/4, 1, 4 and 16 times the entries, with the
#    shipped list's share of every length, each a build of its own, timed in
#    turn with the floor;
#  - the phases of one run, from bench/phases, and of one over the list of 1/4;
#    and the limit's, beside those of word over the same list.
#
# With --before, an earlier commit (taken with git archive into
# build-bench/before-src/ and built in build-bench/before/ from its own
# sources, over the same lists) is measured too, in the same runs, and each
# table gets its column.
#
#     bench/run.sh [--before REV] [ROUNDS]      (default 100)
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD

before=
if [ "${1:-}" = --before ]; then
  [ $# -ge 2 ] || { echo "usage: bench/run.sh [--before REV] [ROUNDS]" >&2; exit 1; }
  before=$2
  shift 2
fi
rounds=${1:-100}

for tool in valgrind /usr/bin/time shuf git; do
  command -v "$tool" >/dev/null || { echo "bench: needs $tool (apt-get install valgrind time coreutils git)" >&2; exit 1; }
done

b=build-bench
bench=$b/bench
out=$b/last  # this run's copies of the programs and all its raw times
rm -rf $out && mkdir -p $out/bin
conf() { cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "${@:3}" >/dev/null; }
build() { cmake --build "$1" -j2 --target "${@:2}" >/dev/null; }

# This tree, in a build of its own, so that a build/ of other settings stays
# as it is; an earlier commit's build is added once it is there.
conf . $b -DBEFORE_BUILD=
list=$(sed -n 's/^WORDLIST:FILEPATH=//p' $b/CMakeCache.txt)
now="now ($(git rev-parse --short HEAD)$([ -z "$(git status --porcelain)" ] || echo ' and changes'))"
then=
if [ -n "$before" ]; then
  rev=$(git rev-parse --verify --quiet "$before^{commit}") || { echo "bench: $before is no commit" >&2; exit 1; }
  then="before ($(git rev-parse --short "$rev"))"
  # Built afresh when the commit changes: git archive gives files the commit's
  # date, which make would take for older than the objects already there.
  if [ "$(cat $b/before-src/.rev 2>/dev/null)" != "$rev" ]; then
    rm -rf $b/before-src $b/before $b/before-grow
    mkdir -p $b/before-src
    git archive "$rev" | tar -x -C $b/before-src
    echo "$rev" >$b/before-src/.rev
  fi
  conf $b/before-src $b/before -DWORDLIST="$list"
  build $b/before word liststream
  conf . $b -DBEFORE_BUILD="$here/$b/before"
fi
build $b word floor limit runs mklist steps phases
# Neither may stay from another commit.
rm -f $bench/steps_before $bench/reader_bench_before
[ -z "$before" ] || build $b steps_before
gbench=no
if build $b reader_bench 2>/dev/null && { [ -z "$before" ] || build $b reader_bench_before 2>/dev/null; }; then
  gbench=yes
fi

# The made-up lists, written again only when they change, and their builds.
factors="0.25 1 4 16"
mkdir -p $b/lists
for f in $factors; do
  $bench/mklist wordlist/words.txt $f $b/lists/new.txt
  cmp -s $b/lists/new.txt $b/lists/x$f.txt || mv $b/lists/new.txt $b/lists/x$f.txt
  rm -f $b/lists/new.txt
done
for f in $factors; do
  conf . $b/grow/x$f -DWORDLIST="$here/$b/lists/x$f.txt"
  build $b/grow/x$f word
  [ $f != 0.25 ] || build $b/grow/x$f steps  # a list under 2 MiB, on ordinary pages
  if [ -n "$before" ]; then
    conf $b/before-src $b/before-grow/x$f -DWORDLIST="$here/$b/lists/x$f.txt"
    build $b/before-grow/x$f word
  fi
done

# Every program is timed from a fresh copy, made just before its table is
# timed. The page cache holds a file just written in large folios and one read
# back after eviction in single pages, and the block then costs more to read;
# here cold pages are also paged out within minutes. Fresh copies put every
# build of a table in the same state.
bin=$out/bin
fresh() {  # program name ...
  while [ $# -gt 0 ]; do
    rm -f $bin/"$2" && cp "$1" $bin/"$2"
    shift 2
  done
}

med() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The median over the rounds of a raw file of an awk expression of its columns.
over() { awk "{ print $2 }" "$1" | med; }
# The median peak resident memory (KiB) and page faults of five runs: "KiB faults".
mem() {
  rm -f $out/mem
  for i in 1 2 3 4 5; do /usr/bin/time -a -o $out/mem -f '%M %R' "$1" >/dev/null; done
  echo "$(awk '{ print $1 }' $out/mem | med) $(awk '{ print $2 }' $out/mem | med)"
}
ir() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null | awk '/Collected/ { print $NF }'; }
entries() { echo $(($(grep -c '' "$1") + 1)); }  # and the empty entry
n=$(entries "$list")
load=$(cut -d' ' -f1-3 /proc/loadavg)

# Whole runs, in turn: the floor, word, shuf, the limit, the earlier word, and
# a copy of word evicted and read back in, to show what that costs.
fresh $bench/floor floor $b/word word $bench/limit limit $b/word word-evicted
[ -z "$before" ] || fresh $b/before/word word-before
sync $bin/word-evicted
dd if=$bin/word-evicted iflag=nocache count=0 status=none
$bin/word-evicted >/dev/null
cmds=($bin/floor $bin/word "shuf -n 1 $list" $bin/limit)
[ -z "$before" ] || cmds+=($bin/word-before)
cmds+=($bin/word-evicted)
evicted=${#cmds[@]}
$bench/runs --raw $out/runs.tsv "$rounds" "${cmds[@]}" >/dev/null
mem $bin/word >$out/mem.now
ir $bin/word >$out/ir.now
mem $bin/limit >$out/mem.limit
ir $bin/limit >$out/ir.limit
if [ -n "$before" ]; then
  mem $bin/word-before >$out/mem.then
  ir $bin/word-before >$out/ir.then
fi

# The growth: the floor and every build of every made-up list, in turn.
fresh $bench/floor floor
gcmds=($bin/floor)
for f in $factors; do
  fresh $b/grow/x$f/word grow-x$f
  gcmds+=($bin/grow-x$f)
done
if [ -n "$before" ]; then
  for f in $factors; do
    fresh $b/before-grow/x$f/word grow-before-x$f
    gcmds+=($bin/grow-before-x$f)
  done
fi
$bench/runs --raw $out/grow.tsv "$rounds" "${gcmds[@]}" >/dev/null
for g in "${gcmds[@]:1}"; do mem $g >$out/mem.$(basename $g); done

# The reader from cold, and warm, each build's benchmark in processes of its
# own, in turn.
gb() {  # program filter columns: those columns of each repetition's CSV line
  $bin/$1 --benchmark_filter="^$2" --benchmark_min_time=0.2 --benchmark_repetitions=3 --benchmark_format=csv 2>/dev/null |
    awk -F, -v want="$3" '/^name,/ { for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); c[$i] = i }; n = split(want, w, " "); next }
      $1 !~ /_(mean|median|stddev|cv)"?$/ { for (i = 1; i <= n; i++) printf "%s%s", $c[w[i]], i < n ? " " : "\n" }'
}
if [ $gbench = yes ]; then
  rb=(reader_bench)
  fresh $bench/reader_bench reader_bench
  if [ -n "$before" ]; then
    rb+=(reader_bench-before)
    fresh $bench/reader_bench_before reader_bench-before
  fi
  for i in 1 2 3 4 5; do
    for r in "${rb[@]}"; do
      gb $r cold/ "read_us copy_us read/copy limit_us read/limit" >>$out/cold.$r
      gb $r 'read_block$' real_time >>$out/warm.$r
    done
  done
fi

# The figures of one build, as "name value" lines.
fig() {  # which block column-in-runs.tsv column-of-1x-in-grow.tsv reader_bench
  local k=$1 block=$2 c=$3 g=$4 r=$5
  echo "vs_floor $(over $out/runs.tsv "\$$c / \$1")"
  echo "vs_shuf $(over $out/runs.tsv "\$$c / \$3")"
  echo "vs_limit $(over $out/runs.tsv "\$$c / \$4")"
  echo "wall $(over $out/runs.tsv "\$$c")"
  echo "above_vs_limit $(awk -v w="$(over $out/runs.tsv "\$$c - \$1")" -v l="$(over $out/runs.tsv '$4 - $1')" 'BEGIN { print w / l }')"
  read -r kib faults <$out/mem.$k
  echo "kib $kib"
  echo "faults $faults"
  echo "rss $(awk -v k="$kib" -v b="$block" 'BEGIN { print k * 1024 / b }')"
  local i=$(cat $out/ir.$k)
  echo "ir $i"
  echo "ir_per $(awk -v i="$i" -v n="$n" 'BEGIN { print i / n }')"
  echo "growth $(awk -v a="$(over $out/grow.tsv "\$$((g + 1)) - \$1")" -v b="$(over $out/grow.tsv "\$$g - \$1")" 'BEGIN { print a / b }')"
  echo "growth16 $(awk -v a="$(over $out/grow.tsv "\$$((g + 2)) - \$1")" -v b="$(over $out/grow.tsv "\$$g - \$1")" 'BEGIN { print a / b }')"
  if [ -s $out/cold.$r ]; then
    echo "cold_read $(awk '{ print $1 }' $out/cold.$r | med)"
    echo "cold_copy $(awk '{ print $2 }' $out/cold.$r | med)"
    echo "cold $(awk '{ print $3 }' $out/cold.$r | med)"
    echo "cold_limit $(awk '{ print $4 }' $out/cold.$r | med)"
    echo "cold_vs_limit $(awk '{ print $5 }' $out/cold.$r | med)"
    echo "warm $(med <$out/warm.$r)"
  fi
}
block=$(stat -c %s $b/wordlist/block.bin)
fig now $block 2 3 reader_bench >$out/fig.now
[ -z "$before" ] || fig then "$(stat -c %s $b/before/wordlist/block.bin)" 5 7 reader_bench-before >$out/fig.then

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
echo "word: $n entries, block of $block bytes; $(date +%Y-%m-%d), $(nproc) cores of $cpu, load $load; $rounds rounds"
echo

# The figures: one row a figure, one column a build.
awk -v now="$now" -v then="$then" '
  FILENAME ~ /now$/ { a[$1] = $2 } FILENAME ~ /then$/ { z[$1] = $2 }
  function cell(v, fmt) { return v == "" ? "-" : sprintf(fmt, v) }
  function row(what, k, fmt, must, aim) {
    printf "| %s |", what
    if (then != "") printf " %s |", cell(z[k], fmt)
    printf " %s | %s | %s |\n", cell(a[k], fmt), must, aim
  }
  END {
    printf "| figure |"; if (then != "") printf " %s |", then; printf " %s | must reach | aim |\n", then != "" ? now : "measured"
    printf "|---|"; if (then != "") printf "---|"; printf "---|---|---|\n"
    row("cold read / cold bare copy of the block, in one process, median", "cold", "%.2f", "at most 2.5", "2.0 or less")
    row("cold read / cold limit (its pass over the value and offsets), in one process, median", "cold_vs_limit", "%.2f", "", "")
    row("median wall time, word / floor", "vs_floor", "%.2f", "at most 3.0", "2.2 or less")
    row("median wall time, word / limit", "vs_limit", "%.2f", "", "1.10 or less")
    row("median time above the floor, word / limit", "above_vs_limit", "%.2f", "at most 1.15", "")
    row("median wall time, word / `shuf -n 1`", "vs_shuf", "%.3f", "at most 0.22", "0.15 or less")
    row("peak resident memory / block size", "rss", "%.2f", "at most 3.0", "2.6 or less")
    row("time above the floor, 4 times the entries / 1 time", "growth", "%.2f", "at most 4 (linear)", "")
    row("time above the floor, 16 times the entries / 1 time", "growth16", "%.2f", "at most 16.5 (linear)", "")
    row("instructions per entry (callgrind)", "ir_per", "%.1f", "at most 40", "20 or less")
  }' $out/fig.now ${before:+$out/fig.then}
echo
for k in then now; do
  [ -f $out/fig.$k ] || continue
  name=$now
  [ $k = now ] || name=$then
  awk -v name="$name" -v s="$(over $out/runs.tsv '$3')" -v f="$(over $out/runs.tsv '$1')" \
      -v l="$(over $out/runs.tsv '$4')" -v lf="$(over $out/runs.tsv '$4 / $1')" '
    { v[$1] = $2 }
    END {
      printf "%s: word %.2f ms, limit %.2f ms (%.2f times the floor), floor %.2f ms, shuf %.2f ms (medians); one run: %d KiB peak, %d page faults, %d instructions", \
        name, v["wall"], l, lf, f, s, v["kib"], v["faults"], v["ir"]
      if ("cold" in v)
        printf "; cold read %.0f us, cold bare copy %.0f us, cold limit %.0f us, warm read %.3f ms", \
          v["cold_read"], v["cold_copy"], v["cold_limit"], v["warm"]
      printf "\n"
    }' $out/fig.$k
done
read -r kib faults <$out/mem.limit
echo "limit: one run: $kib KiB peak, $faults page faults, $(cat $out/ir.limit) instructions"
awk -v name="$now" -v w="$(over $out/runs.tsv "\$$evicted")" -v r="$(over $out/runs.tsv "\$$evicted / \$1")" 'BEGIN {
  printf "%s, its file evicted and read back in: word %.2f ms, %.2f times the floor\n", name, w, r }'

# The growth table of each build.
for k in then now; do
  [ -f $out/fig.$k ] || continue
  if [ $k = now ]; then name=$now off=1 g=grow; else name=$then off=5 g=grow-before; fi
  one=$(over $out/grow.tsv "\$$((off + 2)) - \$1")
  echo
  printf "Growth, %s: made-up lists; the floor %.2f ms\n" "$name" "$(over $out/grow.tsv '$1')"
  echo
  echo "| entries | factor | median wall ms | above the floor, ns per entry | peak resident KiB | page faults | time above the floor / at 1 time |"
  echo "|---|---|---|---|---|---|---|"
  i=0
  for f in $factors; do
    i=$((i + 1))
    c=$((off + i))
    read -r kib faults <$out/mem.$g-x$f
    awk -v e="$(entries $b/lists/x$f.txt)" -v f="$f" -v w="$(over $out/grow.tsv "\$$c")" \
        -v a="$(over $out/grow.tsv "\$$c - \$1")" -v one="$one" -v k="$kib" -v p="$faults" '
      function th(n,  s) { s = sprintf("%d", n); while (s ~ /[0-9][0-9][0-9][0-9]/) sub(/[0-9][0-9][0-9]($|,)/, ",&", s); return s }
      BEGIN { printf "| %s | %s | %.2f | %.2f | %s | %s | %.2f |\n", th(e), f == 0.25 ? "1/4" : f, w, a * 1e6 / e, th(k), th(p), a / one }'
  done
done

echo
echo "Phases of one run:"
echo
fresh $bench/floor floor $bench/steps steps $b/grow/x0.25/bench/steps steps-x0.25
steps=()
if [ -x $bench/steps_before ]; then
  fresh $bench/steps_before steps-before
  steps+=("$then=$bin/steps-before")
fi
steps+=("$now=$bin/steps" "$now, list of 1/4=$bin/steps-x0.25")
fresh $bench/limit limit
$bench/phases $((2 * rounds)) $bin/floor $bin/limit "${steps[@]}"
