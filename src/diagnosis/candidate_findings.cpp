#include "diagnosis/candidate_findings.h"

#include <algorithm>
#include <unordered_set>

namespace velm {

namespace {

std::string questionText(const KnowledgeBase& kb, const KnowledgeBaseIndex& index,
                         FindingCode code) {
    const int position = index.dictionaryPosition(code);
    if (position <= 0 || position > static_cast<int>(kb.dictionary.size())) {
        return {};
    }
    std::string text = kb.dictionary[static_cast<std::size_t>(position - 1)].text;
    if (!text.empty() && text.back() == '!') {
        text.pop_back();
    }
    return text;
}

} // namespace

void buildCandidateFindingsList(DiagnosisState& state, const KnowledgeBase& kb,
                                const KnowledgeBaseIndex& index) {
    state.candidateFindings.clear();
    const std::unordered_set<FindingCode> asked(state.askedFindings.begin(),
                                                state.askedFindings.end());
    std::unordered_set<FindingCode> listed;
    for (const std::string& name : state.workingList) {
        const int row = index.syndromeRow(name);
        if (row <= 0) {
            continue;
        }
        for (const SyndromeFinding& finding : kb.syndrome(row).findings) {
            if (finding.code <= 0 || asked.contains(finding.code) ||
                !listed.insert(finding.code).second) {
                continue;
            }
            state.candidateFindings.push_back({finding.code, {}});
        }
    }

    const int selectedCount = std::min<int>(state.selectionCount, kSelectionSlots);
    for (CandidateFinding& entry : state.candidateFindings) {
        entry.text = questionText(kb, index, entry.code);
        for (int k = 0; k < selectedCount; ++k) {
            if (state.selected[static_cast<std::size_t>(k)].code == entry.code) {
                entry.text.insert(entry.text.begin(), kSelectedFindingMark);
                break;
            }
        }
    }
}

} // namespace velm
