// The reader alone over the built-in block: a whole list read per iteration.

#include <benchmark/benchmark.h>

#include "liststream/read.h"
#include "wordlist/block.h"

static void read_block(benchmark::State& st)
{
    auto b = wordlist::b();
    size_t n = 0;
    for (auto _ : st) {
        auto l = liststream::read(b);
        if (!l) {
            st.SkipWithError(l.error().what);
            return;
        }
        n = l->size();
        benchmark::DoNotOptimize(l->letters);
    }
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * n));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * b.size()));
}
BENCHMARK(read_block)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
