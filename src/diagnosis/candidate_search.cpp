#include "diagnosis/candidate_search.h"

#include "kb/number_format.h"
#include "kb/text_encoding.h"

#include <algorithm>

namespace velm {

namespace {

int usedSlots(const DiagnosisState& state) {
    return std::clamp<int>(state.selectionCount, 0, kSelectionSlots);
}

// A selected finding whose text is no longer in the dictionary (it was deleted while
// the selection was kept) cannot occur in any syndrome. Without this check a missing
// finding in the middle of the selection would simply be skipped, and syndromes that
// lack it would be reported as holding every selected finding.
bool everySelectedTextInDictionary(const DiagnosisState& state,
                                   const FindingOccurrenceIndex& index) {
    for (int k = 0; k < usedSlots(state); ++k) {
        if (index.dictionaryPositions(state.selected[static_cast<std::size_t>(k)].text).empty()) {
            return false;
        }
    }
    return true;
}

bool everySelectedTextInDictionary(const DiagnosisState& state, const KnowledgeBase& kb) {
    for (int k = 0; k < usedSlots(state); ++k) {
        const std::string& text = state.selected[static_cast<std::size_t>(k)].text;
        if (std::none_of(kb.dictionary.begin(), kb.dictionary.end(),
                         [&](const Finding& f) { return f.text == text; })) {
            return false;
        }
    }
    return true;
}

// How many times the partial result list holds each name, counted by the index's name
// numbers, with the numbers of the list's entries kept beside it for the next round.
class PartialCounts {
  public:
    explicit PartialCounts(int syndromes) : counts_(static_cast<std::size_t>(syndromes) + 1, 0) {}
    int count(int nameId) const { return counts_[static_cast<std::size_t>(nameId)]; }
    void add(int nameId) {
        ++counts_[static_cast<std::size_t>(nameId)];
        ids_.push_back(nameId);
    }
    // The working list becomes the partial result list.
    void replaceBy(const std::vector<int>& nameIds) {
        for (const int id : ids_) {
            counts_[static_cast<std::size_t>(id)] = 0;
        }
        ids_.clear();
        for (const int id : nameIds) {
            add(id);
        }
    }

  private:
    std::vector<int> counts_;
    std::vector<int> ids_;
};

} // namespace

void findCandidates(DiagnosisState& state, const KnowledgeBase& kb,
                    const FindingOccurrenceIndex& index) {
    auto& working = state.workingList;
    auto& partial = state.partialResults;
    working.clear();
    partial.clear();
    if (!everySelectedTextInDictionary(state, index)) {
        return;
    }
    const int last = usedSlots(state);
    PartialCounts partialCounts(index.syndromeCount());
    std::vector<int> workingIds;
    for (int k = 1; k <= last; ++k) {
        SelectedFinding& finding = state.selected[static_cast<std::size_t>(k - 1)];
        for (const int position : index.dictionaryPositions(finding.text)) {
            finding.code = kb.dictionary[static_cast<std::size_t>(position - 1)].code;
            int currentRow = 0;
            bool seen = false;
            for (const FindingOccurrence& hit : index.occurrences(finding.code)) {
                if (hit.row != currentRow) { // a new block: the end marker clears the flag
                    currentRow = hit.row;
                    seen = false;
                }
                const int nameId = index.nameId(hit.row);
                const int inPartial = partialCounts.count(nameId);
                if (inPartial > 0) {
                    seen = true;
                }
                if (k == 1 && !seen) {
                    partial.push_back(kb.syndrome(hit.row).name);
                    partialCounts.add(nameId);
                }
                if (k > 1) {
                    working.insert(working.end(), static_cast<std::size_t>(inPartial),
                                   kb.syndrome(hit.row).name);
                    workingIds.insert(workingIds.end(), static_cast<std::size_t>(inPartial),
                                      nameId);
                }
            }
            if (k != 1 && k != last) {
                partial = std::move(working);
                working.clear();
                partialCounts.replaceBy(workingIds);
                workingIds.clear();
            }
        }
    }
}

void findCandidatesByTableWalk(DiagnosisState& state, const KnowledgeBase& kb) {
    auto& working = state.workingList;
    auto& partial = state.partialResults;
    working.clear();
    partial.clear();
    if (!everySelectedTextInDictionary(state, kb)) {
        return;
    }
    const int last = usedSlots(state);
    for (int k = 1; k <= last; ++k) {
        SelectedFinding& finding = state.selected[static_cast<std::size_t>(k - 1)];
        for (const Finding& entry : kb.dictionary) {
            if (entry.text != finding.text) {
                continue;
            }
            finding.code = entry.code;
            for (int s = 1; s <= kb.syndromeCount(); ++s) {
                bool seen = false; // cleared at the end marker of the previous block
                const Syndrome& syndrome = kb.syndrome(s);
                for (const SyndromeFinding& f : syndrome.findings) {
                    if (f.code != finding.code) {
                        continue;
                    }
                    const std::string& name = syndrome.name;
                    if (std::find(partial.begin(), partial.end(), name) != partial.end()) {
                        seen = true;
                    }
                    if (k == 1 && !seen) {
                        partial.push_back(name);
                    }
                    if (k > 1) {
                        for (const auto& p : partial) {
                            if (p == name) {
                                working.push_back(name);
                            }
                        }
                    }
                }
            }
            if (k != 1 && k != last) {
                partial = working;
                working.clear();
            }
        }
    }
}

FindSyndsReport findSyndsReport(const DiagnosisState& state) {
    std::string lines;
    for (int k = 0; k < usedSlots(state); ++k) {
        lines += state.selected[static_cast<std::size_t>(k)].text + "\r\n";
    }
    std::string text = upperCase1252(lines) + "\r\nAre ";
    const auto& results = state.workingList;
    if (results.empty()) {
        text += " not found together in any one of the syndromes on my list";
        return {text, false};
    }
    text += results.size() == 1 ? " Found in the following syndrome:"
                                : " Found in the following syndromes:";
    text += "\r\n\r\n";
    long long m = 0;
    for (const auto& name : results) {
        text += blankSigned(++m) + "  " + name + "\r\n";
    }
    text += "\r\nGo to Compute?";
    return {text, true};
}

void prepareCandidatesForCompute(DiagnosisState& state, const KnowledgeBase& kb,
                                 const FindingOccurrenceIndex& index) {
    findCandidates(state, kb, index);
    const auto n = state.workingList.size();
    state.candidateScore.assign(n, 0);
    state.candidateMaximum.assign(n, 0);
    state.certaintyPercent.assign(n, 0);
}

} // namespace velm
