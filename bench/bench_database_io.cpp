// Load and save of the largest database, each beside its physical floor: reading and
// deciphering the same bytes, and enciphering, writing and flushing them. BM_LoadDatabase
// times what the program's load does up to the tables; the store's indexes built on them
// afterwards are timed in bench_store (BM_StoreReindex). The load is also timed through the
// two-pass reading that the one-pass reader reproduces, and the save's proof (reading its own bytes
// back and comparing) on its own.
//
// `bench_database_io --write-largest DIR` only writes the largest database to
// DIR/expert.txt (for scripts/crash-test) and exits.

#include "support/large_database.h"

#include "kb/atomic_file.h"
#include "kb/database_cipher.h"
#include "kb/database_loader.h"
#include "kb/database_loader_reference.h"
#include "kb/database_writer.h"
#include "kb/file_bytes.h"
#include "kb/keys.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>

namespace {

using namespace velm;

struct Fixture {
    std::filesystem::path dir;
    std::filesystem::path file;
    KnowledgeBase kb;
    Fixture() {
        dir =
            std::filesystem::temp_directory_path() / ("velm-bench-io-" + std::to_string(getpid()));
        file = bench::writeLargeDatabase(dir);
        kb = bench::makeLargeDatabase();
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_Floor_ReadAndDecipher(benchmark::State& state) {
    const auto& f = fixture();
    for (auto _ : state) {
        auto plain = openEnvelope(*readFileBytes(f.file), databaseKey());
        benchmark::DoNotOptimize(plain);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(f.file)));
}
BENCHMARK(BM_Floor_ReadAndDecipher)->Unit(benchmark::kMillisecond);

// The same floor as the load itself reads: deciphered in the buffer read into, no copy.
void BM_Floor_ReadAndDecipherInPlace(benchmark::State& state) {
    const auto& f = fixture();
    for (auto _ : state) {
        auto bytes = readFileBytes(f.file);
        auto plain = openEnvelopeInPlace(*bytes, databaseKey());
        benchmark::DoNotOptimize(plain);
    }
}
BENCHMARK(BM_Floor_ReadAndDecipherInPlace)->Unit(benchmark::kMillisecond);

void BM_LoadDatabase(benchmark::State& state) {
    const auto& f = fixture();
    for (auto _ : state) {
        auto outcome = loadDatabaseFile(f.file, databaseKey());
        if (!outcome.ok()) {
            state.SkipWithError("load failed");
        }
        benchmark::DoNotOptimize(outcome);
        // The program keeps what it loaded until it ends: freeing it is not part of a load.
        state.PauseTiming();
        outcome = LoadOutcome{};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadDatabase)->Unit(benchmark::kMillisecond);

// The same load through the literal two-pass reading, for comparison.
void BM_LoadDatabaseTwoPassReference(benchmark::State& state) {
    const auto& f = fixture();
    for (auto _ : state) {
        auto plain = openEnvelope(*readFileBytes(f.file), databaseKey());
        auto outcome = parseDatabaseTwoPass(*plain);
        if (!outcome.ok()) {
            state.SkipWithError("load failed");
        }
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(BM_LoadDatabaseTwoPassReference)->Unit(benchmark::kMillisecond);

void BM_Floor_EncipherAndWrite(benchmark::State& state) {
    auto& f = fixture();
    const std::string plain = formatDatabase(f.kb);
    const auto target = f.dir / "floor.txt";
    for (auto _ : state) {
        const std::string bytes = sealEnvelope(plain, databaseKey());
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::fsync(fd);
        ::close(fd);
    }
}
BENCHMARK(BM_Floor_EncipherAndWrite)->Unit(benchmark::kMillisecond);

// What the save adds to the floor: reading the enciphered bytes back and comparing.
void BM_SaveProof(benchmark::State& state) {
    auto& f = fixture();
    const std::string bytes = sealEnvelope(formatDatabase(f.kb), databaseKey());
    for (auto _ : state) {
        const auto difference = proveDatabaseBytes(f.kb, bytes, databaseKey());
        if (difference) {
            state.SkipWithError(difference->c_str());
        }
    }
}
BENCHMARK(BM_SaveProof)->Unit(benchmark::kMillisecond);

// The save's parts: building the file text, and replacing a file atomically unproven.
void BM_FormatDatabase(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatDatabase(f.kb));
    }
}
BENCHMARK(BM_FormatDatabase)->Unit(benchmark::kMillisecond);

void BM_ReplaceAtomicallyUnproven(benchmark::State& state) {
    auto& f = fixture();
    const std::string bytes = sealEnvelope(formatDatabase(f.kb), databaseKey());
    const auto target = f.dir / "replaced.txt";
    for (auto _ : state) {
        if (!writeFileAtomically(target, bytes).ok) {
            state.SkipWithError("write failed");
        }
    }
}
BENCHMARK(BM_ReplaceAtomicallyUnproven)->Unit(benchmark::kMillisecond);

void BM_SaveDatabase(benchmark::State& state) {
    auto& f = fixture();
    const auto target = f.dir / "saved.txt";
    for (auto _ : state) {
        const SaveResult result = writeDatabaseFile(target, f.kb, databaseKey());
        if (!result.ok) {
            state.SkipWithError("save failed");
        }
    }
}
BENCHMARK(BM_SaveDatabase)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--write-largest") {
        velm::bench::writeLargeDatabase(argv[2]);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
