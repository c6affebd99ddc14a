#pragma once
// The candidate findings list: every finding of the candidates, in questioning order,
// with its question text. Built when the questioning screen is opened and again after
// candidates have been dropped.

#include "diagnosis/diagnosis_state.h"
#include "kb/kb_index.h"
#include "kb/knowledge_base.h"

#include <string>

namespace velm {

// Marks a question text as one of the user's selected findings (never asked).
inline constexpr char kSelectedFindingMark = '@';
// Text of a finding whose profile question has been put in this run.
inline constexpr const char* kAlreadyAsked = "Already asked";

// Empties state.candidateFindings and fills it from state.workingList: for each
// candidate in list order, the codes of its findings block (codes above 0) not yet
// listed and not in state.askedFindings. The question text is the dictionary text of
// the code without one trailing "!", with "@" in front for a selected finding; a code
// missing from the dictionary gets an empty text.
void buildCandidateFindingsList(DiagnosisState& state, const KnowledgeBase& kb,
                                const KnowledgeBaseIndex& index);

} // namespace velm
