// The reader alone over the built-in block. read_block reads the whole list
// again and again, the block warm in the caches. cold reads it from a block
// flushed out of the caches, as a run finds it, and beside it, in the same
// iterations, copies the block with a bare memcpy into fresh huge-page memory
// of its size, taken the way the list takes its own: the least that reading
// the block into fresh memory can cost; and does what bench/limit does: the
// least that holding the list as the reader holds it can cost. All pay their
// page faults.
//
// Only read, size(), operator[], warm and room are used of the reader, so
// that the same file builds against an earlier one.

#include <benchmark/benchmark.h>
#include <sys/mman.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstring>

#include "clock.h"
#include "limit.h"
#include "liststream/read.h"
#include "value.h"
#include "wordlist/block.h"

namespace {

void read_block(benchmark::State& st)
{
    auto b = wordlist::b();
    size_t n = 0;
    for (auto _ : st) {
        auto l = liststream::read(b);
        if (!l || l->size() == 0) {
            st.SkipWithError(l ? "the list is empty" : l.error().what);
            return;
        }
        n = l->size();
        benchmark::DoNotOptimize((*l)[n - 1].data());
    }
    st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(n));
    st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(b.size()));
}

// cold needs the block put out of the caches, which only x86-64 does here.
#ifdef __SSE2__
// Seconds since t0, a time of bench::now().
double since(int64_t t0) { return static_cast<double>(bench::now() - t0) * 1e-9; }

// Puts every line of b out of every level of the caches.
void flush(std::string_view b)
{
    auto end = reinterpret_cast<uintptr_t>(b.data() + b.size());
    for (auto a = reinterpret_cast<uintptr_t>(b.data()) & ~uintptr_t{63}; a < end; a += 64)
        _mm_clflush(reinterpret_cast<const void*>(a));
    _mm_mfence();
}

// Seconds that reading b takes from cold, or below 0 if it fails.
double read_cold(std::string_view b)
{
    flush(b);
    int64_t t0 = bench::now();
    auto l = liststream::read(b);
    double s = since(t0);
    if (!l || l->size() == 0)
        return -1;
    benchmark::DoNotOptimize((*l)[l->size() - 1].data());
    return s;  // the list is unmapped here, after the clock stopped
}

// Seconds that copying b from cold into fresh memory takes: a region rounded
// up to 2 MiB, aligned to 2 MiB and asked for huge pages, as the list's is.
double copy_cold(std::string_view b)
{
    constexpr size_t huge = size_t{2} << 20;
    size_t len = (b.size() + huge - 1) / huge * huge;
    flush(b);
    int64_t t0 = bench::now();
    void* m = mmap(nullptr, len + huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (m == MAP_FAILED)
        return -1;
    auto a = reinterpret_cast<uintptr_t>(m);
    uintptr_t start = (a + huge - 1) / huge * huge;
    if (start > a)
        munmap(m, start - a);
    if (size_t tail = a + huge - start)
        munmap(reinterpret_cast<void*>(start + len), tail);
    auto p = reinterpret_cast<unsigned char*>(start);
    madvise(p, len, MADV_HUGEPAGE);
    std::memcpy(p, b.data(), b.size());
    benchmark::DoNotOptimize(p);
    benchmark::ClobberMemory();
    double s = since(t0);
    munmap(p, len);
    return s;
}

// Seconds that bench/limit's work takes from cold: the block mapped in as
// read does, the value's count entries in v read once, and a room of count
// offsets taken and written.
double limit_cold(std::string_view b, liststream::cursor v, uint64_t count)
{
    flush(b);
    int64_t t0 = bench::now();
    liststream::warm(b);
    bool ascii = bench::scan(v.p, v.left());
    liststream::room r;
    if (!r.take(static_cast<size_t>(bench::offsets_size(count))))
        return -1;
    bench::offsets(r.data(), count);
    benchmark::DoNotOptimize(ascii);
    benchmark::DoNotOptimize(r.data());
    benchmark::ClobberMemory();
    return since(t0);  // the room is unmapped here, after the clock stopped
}

// The time is that of the read; the counters give the mean of each and the
// ratios of their sums. Which of the three goes first turns round.
void cold(benchmark::State& st)
{
    auto b = wordlist::b();
    auto v = bench::value_count(liststream::over(b));
    bool read = false;
    if (auto l = liststream::read(b))
        read = v && l->size() == v->count;
    if (!read) {
        st.SkipWithError("the block cannot be read");
        return;
    }
    double read_s = 0, copy_s = 0, limit_s = 0;
    int first = 0;
    for (auto _ : st) {
        double t[3];
        for (int k = 0; k < 3; ++k) {
            int j = (first + k) % 3;
            t[j] = j == 0 ? read_cold(b) : j == 1 ? copy_cold(b) : limit_cold(b, v->entries, v->count);
        }
        first = (first + 1) % 3;
        if (t[0] < 0 || t[1] < 0 || t[2] < 0) {
            st.SkipWithError(t[0] < 0 ? "the block cannot be read" : "no memory for the copy");
            return;
        }
        read_s += t[0], copy_s += t[1], limit_s += t[2];
        st.SetIterationTime(t[0]);
    }
    using benchmark::Counter;
    st.counters["read_us"] = Counter(read_s * 1e6, Counter::kAvgIterations);
    st.counters["copy_us"] = Counter(copy_s * 1e6, Counter::kAvgIterations);
    st.counters["limit_us"] = Counter(limit_s * 1e6, Counter::kAvgIterations);
    st.counters["read/copy"] = read_s / copy_s;
    st.counters["read/limit"] = read_s / limit_s;
    st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(b.size()));
}

#endif

}  // namespace

BENCHMARK(read_block)->Unit(benchmark::kMillisecond);
#ifdef __SSE2__
BENCHMARK(cold)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

BENCHMARK_MAIN();
