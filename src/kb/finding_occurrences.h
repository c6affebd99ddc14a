#pragma once
// Where each finding occurs: for every code, the syndromes whose findings block holds
// it (in the order of the syndrome table, one record per block entry), and for every
// dictionary text, the dictionary positions that carry it. Built in one pass over the
// tables so that the candidate search and the findings listing answer from the index
// instead of walking every syndrome finding once per selected finding.
// KnowledgeBaseStore keeps one in step with the tables it owns: after a wide change by
// a rebuild, after a narrow one by the upkeep calls below.

#include "kb/knowledge_base.h"

#include <cassert>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace velm {

struct FindingOccurrence {
    int row = 0; // 1-based syndrome row
    std::int16_t percent = 0;
    std::int16_t value = 0;
    bool operator==(const FindingOccurrence&) const = default;
};

class FindingOccurrenceIndex {
  public:
    FindingOccurrenceIndex() = default;
    explicit FindingOccurrenceIndex(const KnowledgeBase& kb) { rebuild(kb); }
    void rebuild(const KnowledgeBase& kb);

    // Every block entry with `code`, in table order (empty when none).
    std::span<const FindingOccurrence> occurrences(FindingCode code) const;
    // 1-based positions of the dictionary entries whose text is exactly `text`, in order.
    std::span<const int> dictionaryPositions(const std::string& text) const;
    // The first row (1-based) whose syndrome bears the same name as row `row`: rows with
    // equal names share it, so names can be counted by number.
    int nameId(int row) const {
        assert(row >= 1 && row <= syndromeCount());
        return nameIdByRow_[static_cast<std::size_t>(row)];
    }
    int syndromeCount() const { return static_cast<int>(nameIdByRow_.size()) - 1; }
    // Whether the tables still have the sizes the index was built from (a cheap check
    // against using an index of tables that have since grown or shrunk).
    bool matchesSizesOf(const KnowledgeBase& kb) const;

    // Upkeep after a narrow change, as KnowledgeBaseIndex's (1-based rows and positions
    // counted right after the step described).
    //
    // A syndrome with an empty block was put in at `row`; its name is set by namesChanged.
    void syndromeInserted(int row);
    // The syndrome at `row` was taken out; `codes` are the codes its block held.
    void syndromeRemoved(int row, std::span<const FindingCode> codes);
    // The block of `row` now reads as in `kb`; `oldCodes` (ascending) are the codes it
    // held before.
    void syndromeChanged(const KnowledgeBase& kb, int row, std::span<const FindingCode> oldCodes);
    // `names[i]` is now borne by `rows[i]` (ascending; empty when by none).
    void namesChanged(std::span<const std::string> names, std::span<const std::vector<int>> rows);
    void dictionaryEntryInserted(int position);
    void dictionaryEntryRemoved(int position);
    // Which positions carry each of `texts` (sorted, distinct) is looked up again.
    void dictionaryTextsChanged(const KnowledgeBase& kb, std::span<const std::string> texts);

    bool operator==(const FindingOccurrenceIndex&) const = default;

  private:
    std::unordered_map<FindingCode, std::vector<FindingOccurrence>> byCode_;
    std::unordered_map<std::string, std::vector<int>> byText_;
    std::vector<int> nameIdByRow_{0}; // index 0 unused
    std::size_t dictionarySize_ = 0;
    int findingsEntries_ = 0;
};

} // namespace velm
