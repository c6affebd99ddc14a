#include "kb/kb_index.h"

namespace velm {

void KnowledgeBaseIndex::rebuild(const KnowledgeBase& kb) {
    rowByName_.clear();
    dictionaryByCode_.clear();
    findingByCode_.assign(kb.syndromes.size(), {});
    rowByName_.reserve(kb.syndromes.size());
    for (std::size_t i = 0; i < kb.syndromes.size(); ++i) {
        const Syndrome& s = kb.syndromes[i];
        rowByName_.try_emplace(s.name, static_cast<int>(i) + 1);
        auto& byCode = findingByCode_[i];
        byCode.reserve(s.findings.size());
        for (std::size_t f = 0; f < s.findings.size(); ++f) {
            byCode.try_emplace(s.findings[f].code, static_cast<int>(f));
        }
    }
    dictionaryByCode_.reserve(kb.dictionary.size());
    for (std::size_t d = 0; d < kb.dictionary.size(); ++d) {
        dictionaryByCode_.try_emplace(kb.dictionary[d].code, static_cast<int>(d) + 1);
    }
}

int KnowledgeBaseIndex::syndromeRow(const std::string& name) const {
    const auto it = rowByName_.find(name);
    return it == rowByName_.end() ? 0 : it->second;
}

int KnowledgeBaseIndex::dictionaryPosition(FindingCode code) const {
    const auto it = dictionaryByCode_.find(code);
    return it == dictionaryByCode_.end() ? 0 : it->second;
}

int KnowledgeBaseIndex::findingPosition(int row, FindingCode code) const {
    if (row < 1 || static_cast<std::size_t>(row) > findingByCode_.size()) {
        return -1;
    }
    const auto& byCode = findingByCode_[static_cast<std::size_t>(row - 1)];
    const auto it = byCode.find(code);
    return it == byCode.end() ? -1 : it->second;
}

}  // namespace velm
