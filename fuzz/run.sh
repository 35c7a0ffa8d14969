#!/usr/bin/env bash
# Builds the fuzz project into build-fuzz with clang-19, runs every seed once
# and then fuzzes the reader for FUZZ_SECONDS (150 unless set). Prints how
# long it fuzzed and how many inputs it tried, and the bytes of anything it
# found, to be made a fixture in tests/read_test.cpp.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-19 -DFUZZ_SECONDS="${FUZZ_SECONDS:-150}"
cmake --build build-fuzz -j2
status=0
ctest --test-dir build-fuzz --output-on-failure || status=$?
grep -E '^(Done [0-9]+ runs|stat::)' build-fuzz/Testing/Temporary/LastTest.log || true
for f in build-fuzz/found/*; do
  [ -f "$f" ] || continue
  echo "--- found: $f"
  od -An -tx1 -v "$f" | head -64
done
exit $status
