#pragma once
// The merge of a second knowledge base into the one in memory, into tables of its own:
// the findings dictionaries (CompareSS), the syndromes (Csyndromes with CombineSynData,
// the second database's codes translated once) and the change logs (Credits). Neither
// input is changed. A merge that the tables or the file format cannot hold is refused
// as a whole, with one sentence that names the syndrome or finding.

#include "kb/knowledge_base.h"

#include <optional>
#include <string>
#include <vector>

namespace velm {

// A dictionary entry of the second database that the first lacks.
struct NewFinding {
    FindingCode oldCode = 0; // in the second database
    FindingCode newCode = 0; // in the merged dictionary
    std::string text;
    bool operator==(const NewFinding&) const = default;
};

// A code of the second database and the merged code its findings carry.
struct CodeTranslation {
    FindingCode oldCode = 0;
    FindingCode newCode = 0;
    bool operator==(const CodeTranslation&) const = default;
};

struct DictionaryMerge {
    std::vector<Finding> dictionary;     // the merged dictionary
    std::vector<NewFinding> newFindings; // in the second dictionary's order
    // Every code of the second database that changes, in its order: the new findings and
    // the entries that are findings the merged dictionary holds already under their text.
    std::vector<CodeTranslation> translations;
    std::string refusal; // a sentence when no topic group takes a finding
};

// Merges the dictionaries. An entry of the second is known when the first has its code
// with exactly its text; markers and topic headings are never new. An entry that is not
// known but whose exact text the merged dictionary already holds as a finding (any topic;
// never a heading or marker; entries this merge added count) is that finding: its code
// translates to the first such finding's code in dictionary order and nothing is added.
// Any other entry is new: it goes before the end of the topic group of the first merged
// entry that bears its text or whose code begins with its topic number, with the next
// free code after the largest code from there to that end.
DictionaryMerge CompareSS(const std::vector<Finding>& first, const std::vector<Finding>& second,
                          CodeScale scale = CodeScale::SixDigit);

struct MergedDatabase {
    KnowledgeBase kb;
    std::vector<NewFinding> newFindings;
    std::vector<std::string> newSyndromes; // names taken from the second, in its order
    int combined = 0;                      // syndromes of the first that the second has as well
    int changeLogAdded = 0;                // change-log entries taken from the second
    int added() const { return static_cast<int>(newSyndromes.size()); }
};

struct MergeOutcome {
    std::optional<MergedDatabase> merged; // nothing when refused
    std::string refusal;                  // one sentence when refused
    bool ok() const { return merged.has_value(); }
};

MergeOutcome mergeDatabases(const KnowledgeBase& first, const KnowledgeBase& second);

// The summary the command-line tool prints for a merge.
std::string mergeSummaryLine(const MergedDatabase& merged);

} // namespace velm
