// One change through the knowledge-base store on the largest database: the change
// itself (one finding's percent, declared as a change of its syndrome) and the upkeep of
// the indexes that follows it, which is what every editing action pays; beside it, the
// rebuild of every index that a wide change pays.

#include "support/large_database.h"

#include "kb/knowledge_base_store.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velm;

void BM_StoreEditOneFinding(benchmark::State& state) {
    KnowledgeBaseStore store(bench::makeLargeDatabase());
    int row = 1;
    for (auto _ : state) {
        store.editSyndrome(row, [](Syndrome& s) {
            auto& finding = s.findings.front();
            finding.percent = static_cast<std::int16_t>(finding.percent % 99 + 1);
        });
        row = row % store.kb().syndromeCount() + 1;
    }
    benchmark::DoNotOptimize(store.revision());
}
BENCHMARK(BM_StoreEditOneFinding)->Unit(benchmark::kMillisecond);

// The same upkeep on its own: both indexes built from the tables.
void BM_StoreReindex(benchmark::State& state) {
    const KnowledgeBase kb = bench::makeLargeDatabase();
    for (auto _ : state) {
        KnowledgeBaseIndex index(kb);
        FindingOccurrenceIndex occurrences(kb);
        benchmark::DoNotOptimize(index);
        benchmark::DoNotOptimize(occurrences);
    }
}
BENCHMARK(BM_StoreReindex)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
