# Sourced by the shell tests whose builds take more than one job.
# build_jobs DEFAULT: the jobs that a build of a test takes: CTEST_PARALLEL_LEVEL,
# else the -j that make was given (in MAKEFLAGS), else DEFAULT; never more
# than this machine's cores.
build_jobs() {
    n=${CTEST_PARALLEL_LEVEL:-}
    [ -n "$n" ] || n=$(printf ' %s\n' "${MAKEFLAGS:-}" | sed -n 's/.* -j *\([0-9][0-9]*\).*/\1/p; s/.* --jobs=\([0-9][0-9]*\).*/\1/p' | head -n1)
    [ -n "$n" ] || n=$1
    cores=$(nproc)
    { [ "$n" -ge 1 ] && [ "$n" -le "$cores" ]; } 2>/dev/null || n=$cores
    echo "$n"
}
