#!/usr/bin/env bash
# Measures whole runs of word, built in build-bench/, and prints one table:
# wall time against a static program that only prints a constant word (the
# floor) and against `shuf -n 1` over the same list, taken in turn run by run;
# peak resident memory of one run against the size of the built-in block;
# page faults of one run; instructions per entry under valgrind's callgrind;
# then the reader alone under Google Benchmark.
#
#     bench/run.sh [ROUNDS]      (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-60}

for tool in valgrind /usr/bin/time shuf; do
  command -v "$tool" >/dev/null || { echo "bench: needs $tool (apt-get install valgrind time coreutils)" >&2; exit 1; }
done

# A build of its own, so that a build/ of other settings stays as it is.
b=build-bench
cmake -S . -B $b -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build $b -j2 --target word floor runs >/dev/null
list=$(sed -n 's/^WORDLIST:FILEPATH=//p' $b/CMakeCache.txt)
entries=$(( $(grep -c '' "$list") + 1 ))  # and the empty entry
block=$(stat -c %s $b/wordlist/block.bin)

times=$($b/bench/runs "$rounds" $b/word $b/bench/floor "shuf -n 1 $list")
field() { awk -v n="$1" -v f="$2" '$1 ~ n { for (i = 2; i < NF; i++) if ($i == f) print $(i + 1) }' <<<"$times"; }
word_ms=$(field word median_ms) floor_ms=$(field floor median_ms) shuf_ms=$(field shuf median_ms)
vs_floor=$(field floor ratio) vs_shuf=$(field shuf ratio)

read -r peak_kb faults < <(/usr/bin/time -f '%M %R' $b/word 2>&1 >/dev/null)
ir=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null $b/word 2>&1 >/dev/null | awk '/Collected/ { print $NF }')

awk -v e="$entries" -v b="$block" -v w="$word_ms" -v f="$floor_ms" -v s="$shuf_ms" \
    -v vf="$vs_floor" -v vs="$vs_shuf" -v pk="$peak_kb" -v pf="$faults" -v ir="$ir" -v r="$rounds" 'BEGIN {
  printf "word: %d entries, block of %d bytes; %s, %d rounds\n\n", e, b, strftime("%Y-%m-%d"), r
  printf "| figure | measured | must reach | aim |\n|---|---|---|---|\n"
  printf "| median wall time, word / floor | %.2f | at most 4 | 3 or less |\n", vf
  printf "| median wall time, word / `shuf -n 1` | %.3f | at most 0.25 | 0.15 or less |\n", vs
  printf "| peak resident memory / block size | %.2f | at most 3 | 2.5 or less |\n", pk * 1024 / b
  printf "| instructions per entry (callgrind) | %.1f | at most 40 | 20 or less |\n\n", ir / e
  printf "median wall times: word %.2f ms, floor %.2f ms, shuf %.2f ms; one run of word: %d KiB peak, %d page faults, %d instructions\n", w, f, s, pk, pf, ir
}'

if cmake --build $b -j2 --target reader_bench >/dev/null 2>&1; then
  echo
  $b/bench/reader_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null
fi
