# Included by the fuzz project (fuzz/CMakeLists.txt) at configure time: its
# tests, labelled fuzz, over read_fuzz and the seeds in seed_dir and
# large_dir. The limits that every input is held to, as libFuzzer options.
set(limits -max_len=70000 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=64)

# Every seed, the large ones too, once.
add_test(NAME Fuzz.seeds COMMAND read_fuzz ${limits} -runs=0 ${seed_dir} ${large_dir})
# Fuzzing for FUZZ_SECONDS, from the seeds and what earlier runs kept.
add_test(NAME Fuzz.read
  COMMAND read_fuzz ${limits} -max_total_time=${FUZZ_SECONDS} -print_final_stats=1 -use_value_profile=1
    -dict=${CMAKE_CURRENT_SOURCE_DIR}/liststream.dict -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/found/
    ${CMAKE_CURRENT_BINARY_DIR}/corpus ${seed_dir})
math(EXPR fuzz_timeout "${FUZZ_SECONDS} + 300")
set_tests_properties(Fuzz.seeds Fuzz.read PROPERTIES LABELS fuzz)
set_tests_properties(Fuzz.read PROPERTIES TIMEOUT ${fuzz_timeout} DEPENDS Fuzz.seeds)
