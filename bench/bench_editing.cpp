// Every editing action on the largest database, each as the user's action and its undo
// so that the tables stay the same from one iteration to the next, with the store's
// index upkeep and the refresh of the lists the screen shows afterwards. Beside them, the
// same work as a literal walk of flat tables (names, one findings table with end markers,
// the dictionary looked up by a linear search), as the screens of old did it.

#include "support/large_database.h"

#include "editing/dictionary_edit.h"
#include "editing/finding_pickers.h"
#include "editing/findings_editor.h"
#include "editing/syndromes_list.h"
#include "kb/knowledge_base_store.h"
#include "kb/syndrome_table_ops.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace velm;

KnowledgeBaseStore& store() {
    static KnowledgeBaseStore s(bench::makeLargeDatabase());
    return s;
}

EditingState& editing() {
    static EditingState e = [] {
        EditingState state;
        state.pickedFindings.assign(kPickedFindingSlots, PickedFinding{});
        return state;
    }();
    return e;
}

constexpr int kRow = 1000;

// What the list screen refreshes after a change of the syndromes list.
void refreshLists(benchmark::State&) {
    benchmark::DoNotOptimize(syndromeNameLines(store().kb()));
    benchmark::DoNotOptimize(syndromeMimLines(store().kb()));
}

// What the findings editor refreshes after a change of a finding.
void refreshFindings(int row) {
    benchmark::DoNotOptimize(findingLines(store(), row, FindingsFilter::Both, false));
}

void BM_AddSyndromeAndRemoveIt(benchmark::State& bm) {
    // Make room: the generated base is full.
    const std::string spare = store().kb().syndrome(kRow).name;
    const CaptureRecord kept = GetSS(store().kb(), kRow, spare);
    store().edit([&](KnowledgeBase& kb) { DeleteSynd(kb, spare); });
    for (auto _ : bm) {
        const EditOutcome added = addSyndrome(store(), editing(), "Mmmm added syndrome", 123456);
        refreshLists(bm);
        store().removeSyndrome(added.row);
        refreshLists(bm);
        benchmark::DoNotOptimize(added.row);
    }
    store().edit([&](KnowledgeBase& kb) {
        const int p = Insertionsort(kb, spare);
        AllocateData(kb, p, kept);
        WriteOSS(kb, p, kept);
    });
}

void BM_RenameInPlaceAndBack(benchmark::State& bm) {
    const std::string name = store().kb().syndrome(kRow).name;
    for (auto _ : bm) {
        renameSyndrome(store(), editing(), kRow, name + "x", true);
        refreshLists(bm);
        renameSyndrome(store(), editing(), kRow, name, true);
        refreshLists(bm);
    }
}

void BM_RenameByMoveAndBack(benchmark::State& bm) {
    const std::string name = store().kb().syndrome(kRow).name;
    for (auto _ : bm) {
        const EditOutcome moved = renameSyndrome(store(), editing(), kRow, "Zzzz moved", true);
        refreshLists(bm);
        renameSyndrome(store(), editing(), moved.row, name, true);
        refreshLists(bm);
    }
}

void BM_ChangeMimAndBack(benchmark::State& bm) {
    const std::int32_t mim = store().kb().syndrome(kRow).mim;
    for (auto _ : bm) {
        changeSyndromeMim(store(), editing(), kRow, 999999);
        refreshLists(bm);
        changeSyndromeMim(store(), editing(), kRow, mim);
        refreshLists(bm);
    }
}

void BM_ApplyFindingEditAndBack(benchmark::State& bm) {
    const auto lines = findingLines(store(), kRow, FindingsFilter::Both, true);
    const auto pending = beginFindingEdit(lines.at(5)).pending.value();
    const std::string percent = pending.percentText;
    const std::string value = pending.valueText;
    const std::string other = percent == "50" ? "51" : "50";
    for (auto _ : bm) {
        applyFindingEdit(store(), editing(), kRow, pending, other, value, {});
        refreshFindings(kRow);
        PendingFindingEdit back = pending;
        back.percentText = other;
        applyFindingEdit(store(), editing(), kRow, back, percent, value, {});
        refreshFindings(kRow);
    }
}

void BM_DeleteFindingAndAddItBack(benchmark::State& bm) {
    const SyndromeFinding kept = store().kb().syndrome(kRow).findings.at(7);
    for (auto _ : bm) {
        deleteSyndromeFinding(store(), editing(), kRow, kept.code);
        refreshFindings(kRow);
        editing().pickedFindings[0] = {"", kept.code};
        editing().pickedCount = 1;
        addPickedFindings(store(), editing(), kRow);
        refreshFindings(kRow);
    }
}

void BM_DictionaryAddAndDelete(benchmark::State& bm) {
    const auto heading = topicHeadings(store().kb()).at(3);
    const std::string topic = store().kb().dictionary[heading.position].text;
    DictionaryEditState state;
    for (auto _ : bm) {
        const DictionaryCommit added =
            commitDictionaryEntry(store(), editing(), state, heading.side, topic,
                                  "A brand new finding", DictionaryEntryMode::New, std::nullopt);
        benchmark::DoNotOptimize(pickerFindings(store().kb(), heading.side, topic));
        deleteDictionaryFinding(store(), editing(), state, added.outcome.code);
        benchmark::DoNotOptimize(pickerFindings(store().kb(), heading.side, topic));
    }
}

void BM_DictionaryDeleteOfAFindingManySyndromesHaveAndBack(benchmark::State& bm) {
    // The common finding every syndrome has: removed from 1,999 blocks, then put back.
    const FindingCode code = store().kb().syndrome(1).findings.at(0).code;
    const int position = store().index().dictionaryPosition(code);
    const Finding entry = store().kb().dictionary[static_cast<std::size_t>(position - 1)];
    std::vector<SyndromeFinding> held;
    for (const Syndrome& s : store().kb().syndromes) {
        held.push_back(s.findings.at(0));
    }
    DictionaryEditState state;
    for (auto _ : bm) {
        deleteDictionaryFinding(store(), editing(), state, code);
        bm.PauseTiming();
        store().edit([&](KnowledgeBase& kb) {
            kb.dictionary.insert(kb.dictionary.begin() + (position - 1), entry);
            for (std::size_t i = 0; i < kb.syndromes.size(); ++i) {
                Syndrome& s = kb.syndromes[i];
                s.findings.insert(s.findings.begin(), held[i]);
                s.weightTotal += double(held[i].percent) * held[i].value;
            }
        });
        bm.ResumeTiming();
    }
}

void BM_PickAndUnpick(benchmark::State& bm) {
    const auto heading = topicHeadings(store().kb()).at(2);
    editing().pickerSide = heading.side;
    editing().pickerTopic = store().kb().dictionary[heading.position].text;
    const PickerFindings list = pickerFindings(store().kb(), heading.side, editing().pickerTopic);
    for (auto _ : bm) {
        const EditOutcome picked = pickFinding(store(), editing(), list.lines.back(), kRow);
        unpickFinding(editing(), list.lines.back().text);
        benchmark::DoNotOptimize(picked.result);
    }
}

// The store's upkeep alone: every change above pays this once.
void BM_StoreIndexUpkeepAlone(benchmark::State& bm) {
    for (auto _ : bm) {
        store().edit([](KnowledgeBase&) {});
    }
}

void BM_ListRefresh(benchmark::State& bm) {
    for (auto _ : bm) {
        refreshLists(bm);
        refreshFindings(kRow);
    }
}

// The literal tables: names and one flat findings table with -9 end markers.
struct FlatTables {
    std::vector<std::string> names;
    std::vector<SyndromeFinding> findings;
    std::vector<Finding> dictionary;
};

const FlatTables& flat() {
    static const FlatTables tables = [] {
        FlatTables t;
        for (const Syndrome& s : store().kb().syndromes) {
            t.names.push_back(s.name);
            t.findings.insert(t.findings.end(), s.findings.begin(), s.findings.end());
            t.findings.push_back({kEndMarkerCode, -9, -9});
        }
        t.dictionary = store().kb().dictionary;
        return t;
    }();
    return tables;
}

// Fill_List as worded: walk the table counting syndromes at end markers until the
// block of the current name, then look each code's text up from the dictionary's start.
void BM_Literal_FillList(benchmark::State& bm) {
    const FlatTables& t = flat();
    const std::string& current = t.names[kRow - 1];
    for (auto _ : bm) {
        std::size_t start = 0;
        int count = 0;
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < t.findings.size(); ++i) {
            if (t.findings[i].code != kEndMarkerCode) {
                continue;
            }
            ++count;
            if (t.names[static_cast<std::size_t>(count - 1)] == current) {
                for (std::size_t j = start; j < i; ++j) {
                    for (const Finding& d : t.dictionary) {
                        if (d.code == t.findings[j].code) {
                            lines.push_back(d.text);
                            break;
                        }
                    }
                }
                break;
            }
            start = i + 1;
        }
        benchmark::DoNotOptimize(lines);
    }
}

// Removing a code from every syndrome as worded: walk the whole table, counting
// syndromes, and move every later entry down at each hit.
void BM_Literal_RemoveCodeFromEverySyndrome(benchmark::State& bm) {
    const FindingCode code = store().kb().syndrome(1).findings.at(0).code;
    for (auto _ : bm) {
        bm.PauseTiming();
        FlatTables t = flat();
        bm.ResumeTiming();
        int count = 0;
        for (std::size_t i = 0; i < t.findings.size();) {
            if (t.findings[i].code == kEndMarkerCode) {
                ++count;
            }
            if (t.findings[i].code == code) {
                for (std::size_t j = i; j + 1 < t.findings.size(); ++j) {
                    t.findings[j] = t.findings[j + 1];
                }
                t.findings.pop_back();
            } else {
                ++i;
            }
        }
        benchmark::DoNotOptimize(count);
    }
}

// A new syndrome's row and block as worded: move every later name and entry up by one.
void BM_Literal_AddSyndrome(benchmark::State& bm) {
    for (auto _ : bm) {
        bm.PauseTiming();
        FlatTables t = flat();
        bm.ResumeTiming();
        t.names.push_back("Mmmm added syndrome");
        std::size_t r = t.names.size() - 1;
        for (std::size_t k = 0; k + 1 < t.names.size(); ++k) {
            if (t.names[k] >= t.names.back()) {
                r = k;
                break;
            }
        }
        for (std::size_t k = t.names.size() - 1; k > r; --k) {
            t.names[k] = t.names[k - 1];
        }
        t.names[r] = "Mmmm added syndrome";
        std::size_t at = 0;
        for (std::size_t blocks = 0; at < t.findings.size() && blocks < r; ++at) {
            if (t.findings[at].code == kEndMarkerCode) {
                ++blocks;
            }
        }
        t.findings.push_back({});
        for (std::size_t j = t.findings.size() - 1; j > at; --j) {
            t.findings[j] = t.findings[j - 1];
        }
        t.findings[at] = {kEndMarkerCode, -9, -9};
        benchmark::DoNotOptimize(t.findings.data());
    }
}

} // namespace

BENCHMARK(BM_AddSyndromeAndRemoveIt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenameInPlaceAndBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenameByMoveAndBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeMimAndBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyFindingEditAndBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteFindingAndAddItBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DictionaryAddAndDelete)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DictionaryDeleteOfAFindingManySyndromesHaveAndBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickAndUnpick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreIndexUpkeepAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Literal_FillList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Literal_RemoveCodeFromEverySyndrome)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Literal_AddSyndrome)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
