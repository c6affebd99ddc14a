#pragma once
// The candidate search: the syndromes that hold every selected finding, in the order
// of the syndrome table, and the message that reports them.
//
// A selected text may stand on both sides of the dictionary (under two codes); a
// syndrome qualifies when it holds any code of each selected text, and the result names
// it once. The working list holds the result; the partial result list holds the
// syndromes that qualify on every selected finding but the last (on the only one, when
// one is selected, and the working list then stays empty). The search also stores the
// code of each selected finding (the code of its last dictionary entry).

#include "diagnosis/diagnosis_state.h"
#include "kb/box_titles.h"
#include "kb/finding_occurrences.h"

#include <string>

namespace velm {

// The search answered from the occurrence index.
void findCandidates(DiagnosisState& state, const KnowledgeBase& kb,
                    const FindingOccurrenceIndex& index);

// What the search button shows for the working list: the selected texts in upper case,
// then either the "not found together" sentence (OK only) or the numbered syndromes
// and "Go to Compute?" (Yes/No, titled kExpertSystemTitle). Lines end with CR LF.
struct FindSyndsReport {
    std::string text;
    bool found = false;
};
FindSyndsReport findSyndsReport(const DiagnosisState& state);

// The first step of going to compute: the search again, and the working list becomes
// the candidates, each with score, maximum and certainty percent 0, ready for the
// questioning screen.
void prepareCandidatesForCompute(DiagnosisState& state, const KnowledgeBase& kb,
                                 const FindingOccurrenceIndex& index);

} // namespace velm
