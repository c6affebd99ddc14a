#pragma once
// Lookups over a KnowledgeBase that the screens and the engine need on every action:
// syndrome row by exact name, first dictionary entry by code, and a syndrome's finding
// by code. Build once after a load and again after any change to the tables.

#include "kb/knowledge_base.h"

#include <string>
#include <unordered_map>

namespace velm {

class KnowledgeBaseIndex {
public:
    KnowledgeBaseIndex() = default;
    explicit KnowledgeBaseIndex(const KnowledgeBase& kb) { rebuild(kb); }
    void rebuild(const KnowledgeBase& kb);

    // 1-based row of the first syndrome whose name equals `name`; 0 if none.
    int syndromeRow(const std::string& name) const;
    // 1-based position of the first dictionary entry with `code`; 0 if none.
    int dictionaryPosition(FindingCode code) const;
    // Position (0-based, in the syndrome's findings) of the first finding with `code`
    // in syndrome `row` (1-based); -1 if none.
    int findingPosition(int row, FindingCode code) const;

private:
    std::unordered_map<std::string, int> rowByName_;
    std::unordered_map<FindingCode, int> dictionaryByCode_;
    // Per syndrome: code -> first position in its block.
    std::vector<std::unordered_map<FindingCode, int>> findingByCode_;
};

}  // namespace velm
