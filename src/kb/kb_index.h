#pragma once
// Lookups over a KnowledgeBase that the screens and the engine need on every action:
// syndrome row by exact name, first dictionary entry by code, and a syndrome's finding
// by code. KnowledgeBaseStore keeps one in step with the tables it owns: after a wide
// change by a rebuild, after a narrow one by the upkeep calls below, which touch only
// the rows, names, positions and codes the change concerns.

#include "kb/knowledge_base.h"

#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace velm {

// For each of `names` (sorted, distinct), the rows (1-based, ascending) that bear it.
std::vector<std::vector<int>> rowsBearing(const KnowledgeBase& kb,
                                          std::span<const std::string> names);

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
    // The distinct codes of syndrome `row`'s block as indexed, ascending.
    std::vector<FindingCode> indexedCodes(int row) const;

    // Upkeep after a narrow change. Rows and positions are 1-based and counted as the
    // tables stand right after the step the call describes.
    //
    // A syndrome was put in at `row`: later rows move down by one. Its block counts as
    // empty and its name as absent until syndromeChanged and namesChanged say otherwise.
    void syndromeInserted(int row);
    // The syndrome at `row` was taken out: later rows move up by one. Its name is
    // forgotten until namesChanged looks at it again.
    void syndromeRemoved(int row);
    // The blocks of `rows` (ascending, distinct) may differ from what was indexed.
    void syndromesChanged(const KnowledgeBase& kb, std::span<const int> rows);
    // `names[i]` is now borne by `rows[i]` (ascending; empty when by none).
    void namesChanged(std::span<const std::string> names, std::span<const std::vector<int>> rows);
    // A dictionary entry was put in at, or taken out of, `position`.
    void dictionaryEntryInserted(int position);
    void dictionaryEntryRemoved(int position);
    // Where each of `codes` first stands in the dictionary is looked up again.
    void dictionaryCodesChanged(const KnowledgeBase& kb, std::span<const FindingCode> codes);

    bool operator==(const KnowledgeBaseIndex&) const = default;

  private:
    struct CodePosition {
        FindingCode code;
        int position;
        bool operator==(const CodePosition&) const = default;
    };

    // Syndrome `s`'s distinct codes with their first positions, sorted by code.
    static void appendCodePositions(const Syndrome& s, std::vector<CodePosition>& out);

    std::unordered_map<std::string, int> rowByName_;
    std::unordered_map<FindingCode, int> dictionaryByCode_;
    // Every syndrome's distinct codes with their first position in its block, sorted by
    // code: syndrome k's part is codeStart_[k - 1] .. codeStart_[k]. One flat table
    // instead of a map per syndrome keeps the rebuild after a change cheap.
    std::vector<CodePosition> codePositions_;
    std::vector<std::size_t> codeStart_{0};
};

} // namespace velm
