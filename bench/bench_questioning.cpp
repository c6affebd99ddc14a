// The questioning engine on the largest database with every syndrome a candidate: a
// full scripted run (with the longest pause between one reply and the next question),
// and one question's worth of work done with the indexes beside the same work done as a
// literal walk of the flat tables, locating each candidate's entry by counting end
// markers and rewriting the whole watch window after every candidate.

#include "support/large_database.h"

#include "diagnosis/candidate_findings.h"
#include "diagnosis/question_engine.h"
#include "diagnosis/watch_window.h"
#include "kb/kb_index.h"
#include "kb/number_format.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace {

using namespace velm;
using Clock = std::chrono::steady_clock;

// Processor time of this thread: the pause as the program causes it, whatever else
// the machine is busy with.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Fixture {
    KnowledgeBase kb = bench::makeLargeDatabase();
    KnowledgeBaseIndex index{kb};
    FindingCode commonA = 0;
    FindingCode commonB = 0;

    // The flat syndrome findings table: every block followed by its end marker.
    std::vector<SyndromeFinding> flat;

    Fixture() {
        for (const Finding& f : kb.dictionary) {
            if (f.text == bench::kCommonFindingA) {
                commonA = f.code;
            }
            if (f.text == bench::kCommonFindingB) {
                commonB = f.code;
            }
        }
        for (const Syndrome& s : kb.syndromes) {
            flat.insert(flat.end(), s.findings.begin(), s.findings.end());
            flat.push_back({kEndMarkerCode, 0, 0});
        }
    }

    // The state GTC leaves: every syndrome a candidate, the two common findings selected.
    DiagnosisState afterGoToCompute() const {
        DiagnosisState state;
        ResetDiagnosis(state, kb);
        state.selected[0] = {bench::kCommonFindingA, commonA};
        state.selected[1] = {bench::kCommonFindingB, commonB};
        state.selectionCount = 2;
        for (const Syndrome& s : kb.syndromes) {
            state.workingList.push_back(s.name);
            state.candidates.push_back({.name = s.name});
        }
        buildCandidateFindingsList(state, kb, index);
        return state;
    }
};

// The scores a watch write shows, taken into `scores` as the engine takes them.
void takeScores(const DiagnosisState& diagnosis, std::vector<std::int16_t>& scores) {
    scores.resize(diagnosis.candidates.size());
    std::transform(diagnosis.candidates.begin(), diagnosis.candidates.end(), scores.begin(),
                   [](const Candidate& c) { return c.score; });
}

const Fixture& fixture() {
    static const Fixture f;
    return f;
}

// Answers in a fixed rotation, as the screen would (only the last watch write before a
// box is shown), and measures the pause between a reply and the next question.
class TimingPrompter : public Prompter {
  public:
    std::optional<std::string> ask(const std::string&, const std::string& title, const std::string&,
                                   std::optional<TwipsPosition>) override {
        const auto now = Clock::now();
        const double cpuNow = threadCpuMs();
        if (questions_ > 0) {
            longest_ = std::max(longest_, now - lastReply_);
            longestCpuMs_ = std::max(longestCpuMs_, cpuNow - lastReplyCpuMs_);
        }
        ++questions_;
        std::string reply;
        if (title == kExpertSystemTitle) {
            // No exact yes: a yes to a value-9 finding would end the run at once.
            static const char* const rotation[] = {"0.9", "0.5", "s", "-0.5", "n", "0.8", "s"};
            reply = rotation[questions_ % 7];
        } else {
            reply = "1"; // a profile option, or the NF-I criteria
        }
        lastReply_ = Clock::now();
        lastReplyCpuMs_ = threadCpuMs();
        return reply;
    }
    void message(const std::string&, const std::string&, MessageIcon) override { ++messages_; }
    void showAsking(const std::string&, int, int) override {}
    void writeWatch(const std::string& text) override { watchBytes_ += text.size(); }
    bool wantsEveryWatchWrite() const override { return false; }

    long questions_ = 0;
    long messages_ = 0;
    std::size_t watchBytes_ = 0;
    Clock::duration longest_{};
    double longestCpuMs_ = 0;

  private:
    Clock::time_point lastReply_;
    double lastReplyCpuMs_ = 0;
};

void BM_FullQuestioningRun(benchmark::State& state) {
    const Fixture& f = fixture();
    double longestMs = 0;
    double longestCpuMs = 0;
    long questions = 0;
    long eliminations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DiagnosisState diagnosis = f.afterGoToCompute();
        TimingPrompter prompter;
        state.ResumeTiming();
        QuestioningSession session(diagnosis, f.kb, f.index, prompter);
        session.open();
        const QuestioningOutcome outcome = session.go();
        benchmark::DoNotOptimize(outcome);
        longestMs = std::max(longestMs,
                             std::chrono::duration<double, std::milli>(prompter.longest_).count());
        longestCpuMs = std::max(longestCpuMs, prompter.longestCpuMs_);
        questions = prompter.questions_;
        eliminations = prompter.messages_ - 1;
    }
    state.counters["questions"] = static_cast<double>(questions);
    state.counters["eliminations"] = static_cast<double>(eliminations);
    // The goal: every question within 16 ms of the reply before it.
    state.counters["longest_pause_ms"] = longestMs;
    state.counters["longest_pause_cpu_ms"] = longestCpuMs;
}
BENCHMARK(BM_FullQuestioningRun)->Unit(benchmark::kMillisecond)->Iterations(1);

// What a restart does besides asking: the candidate findings list built again.
void BM_BuildCandidateFindingsList(benchmark::State& state) {
    const Fixture& f = fixture();
    DiagnosisState diagnosis = f.afterGoToCompute();
    for (auto _ : state) {
        buildCandidateFindingsList(diagnosis, f.kb, f.index);
        benchmark::DoNotOptimize(diagnosis.candidateFindings.data());
    }
    state.counters["entries"] = static_cast<double>(diagnosis.candidateFindings.size());
}
BENCHMARK(BM_BuildCandidateFindingsList)->Unit(benchmark::kMillisecond);

void BM_WatchWindowText(benchmark::State& state) {
    const Fixture& f = fixture();
    const DiagnosisState diagnosis = f.afterGoToCompute();
    std::vector<std::int16_t> scores;
    takeScores(diagnosis, scores);
    for (auto _ : state) {
        benchmark::DoNotOptimize(watchWindowText(diagnosis.candidates, scores, true));
    }
}
BENCHMARK(BM_WatchWindowText)->Unit(benchmark::kMillisecond);

// One question's worth of work for a finding every candidate holds: locate each
// candidate's entry, apply a yes, and keep the watch window.
void BM_OneQuestion_Indexed(benchmark::State& state) {
    const Fixture& f = fixture();
    DiagnosisState diagnosis = f.afterGoToCompute();
    std::vector<std::int16_t> shownScores;
    for (auto _ : state) {
        for (Candidate& candidate : diagnosis.candidates) {
            const int row = f.index.syndromeRow(candidate.name);
            const int position = f.index.findingPosition(row, f.commonA);
            if (position < 0) {
                continue;
            }
            const Syndrome& s = f.kb.syndrome(row);
            const SyndromeFinding& entry = s.findings[static_cast<std::size_t>(position)];
            candidate.maximum = roundToInt16(s.weightTotal);
            candidate.score = roundToInt16(0.0 + static_cast<double>(entry.percent) * entry.value);
        }
        // The pending watch write is shown once, before the next box.
        takeScores(diagnosis, shownScores);
        benchmark::DoNotOptimize(watchWindowText(diagnosis.candidates, shownScores, true));
    }
}
BENCHMARK(BM_OneQuestion_Indexed)->Unit(benchmark::kMillisecond);

void BM_OneQuestion_LiteralWalk(benchmark::State& state) {
    const Fixture& f = fixture();
    DiagnosisState diagnosis = f.afterGoToCompute();
    auto& candidates = diagnosis.candidates;
    std::vector<std::int16_t> scores;
    for (auto _ : state) {
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            // Walk the flat table with a syndrome number that grows at every end marker;
            // take the first entry of a syndrome with the candidate's name and the code.
            int syndromeNumber = 1;
            const SyndromeFinding* found = nullptr;
            for (const SyndromeFinding& entry : f.flat) {
                if (entry.code == kEndMarkerCode) {
                    ++syndromeNumber;
                    continue;
                }
                if (entry.code == f.commonA &&
                    f.kb.syndrome(syndromeNumber).name == candidates[c].name) {
                    found = &entry;
                    break;
                }
            }
            if (found == nullptr) {
                continue;
            }
            candidates[c].maximum = roundToInt16(f.kb.syndrome(syndromeNumber).weightTotal);
            candidates[c].score =
                roundToInt16(0.0 + static_cast<double>(found->percent) * found->value);
            // The watch window written after every candidate.
            takeScores(diagnosis, scores);
            benchmark::DoNotOptimize(watchWindowText(candidates, scores, true));
        }
    }
}
BENCHMARK(BM_OneQuestion_LiteralWalk)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
