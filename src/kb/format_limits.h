#pragma once
// What the database file cannot carry. The file stores texts quoted without an escape,
// tells a weight total from a finding code by its size alone, reads a few texts as
// section and list markers, and has fixed table bounds: anything outside that would be
// written and then read back differently, or not at all. Each check returns the sentence
// that refuses the item, or nothing when the file can carry it; the editors ask at
// entry, the source compiler and the merge ask for what they build, and the saver asks
// for the whole knowledge base before it writes.

#include "kb/knowledge_base.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm {

enum class ListKind { Pictures, References };

// The most entries a picture or reference list can hold (its "END" row is row 50 or 200).
int maxListEntries(ListKind kind);

std::optional<std::string> refusalForSyndromeName(std::string_view name);
// A name typed for a new or renamed syndrome: what the file cannot carry, and a "!",
// which the free-text file reads as the edge of a syndrome's marker "!NAME!" (names
// already stored are still loaded and saved).
std::optional<std::string> refusalForNewSyndromeName(std::string_view name);
std::optional<std::string> refusalForFindingText(std::string_view text);
// A picture entry or a reference of the syndrome `syndromeName`.
std::optional<std::string> refusalForEntry(std::string_view syndromeName, ListKind kind,
                                           std::string_view entry);
std::optional<std::string> refusalForWeightTotal(std::string_view syndromeName, double total,
                                                 CodeScale scale);
std::optional<std::string> refusalForSyndromeCount(std::size_t count);
std::optional<std::string> refusalForListLength(std::string_view syndromeName, ListKind kind,
                                                int entries);

// Every refusal of one syndrome (its name, weight total, lists and entries).
std::vector<std::string> syndromeRefusals(const Syndrome& syndrome, CodeScale scale);
// Every refusal of the dictionary (its texts; the closing entry last and only there).
std::vector<std::string> dictionaryRefusals(const std::vector<Finding>& dictionary);
// Every refusal of a whole knowledge base, syndrome by syndrome, then the dictionary.
std::vector<std::string> formatRefusals(const KnowledgeBase& kb);

// Compares the tables as `saved` writes them with the tables read back from the file:
// what the file does not keep (stale rows, the header row of a column, an end index
// below 2, double quotes in entries) is compared in its written form. Nothing when they
// agree; otherwise a sentence naming the first syndrome, entry or table that differs.
std::optional<std::string> differenceAfterReload(const KnowledgeBase& saved,
                                                 const KnowledgeBase& loaded);

} // namespace velm
