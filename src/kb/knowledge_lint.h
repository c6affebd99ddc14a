#pragma once
// Curation warnings for a knowledge base: patterns that load and run without fault but
// make the questioning unfair or the base hard to trust. A profile option held at 99 %
// eliminates every patient who answers another option; a thin syndrome cannot be
// questioned towards; a value-9 finding shared by two syndromes "proves" both; a
// dictionary finding no syndrome holds is never asked; a syndrome whose findings and
// percents all reappear in another can never outrank it on a yes; two syndromes with
// one catalogue number are one disorder entered twice; a syndrome without an ocular
// sign has no place in a base of eye syndromes; one without a reference cannot be
// checked.

#include "kb/knowledge_base.h"

#include <string>
#include <vector>

namespace velm {

enum class LintKind {
    ProfileAt99,    // a profile option held at 99 %
    TooFewFindings, // fewer than 8 findings
    TooFewFrequent, // fewer than 3 findings at 70 % or more
    SharedProof,    // one finding at value 9 in more than one syndrome
    UnusedFinding,  // a dictionary finding that no syndrome holds
    Indistinct,     // findings and percents all found again in another syndrome
    SharedMim,      // one non-zero MIM number on two syndromes
    NoOcularSign,   // no finding of the ocular topics (profile options aside)
    NoReference,    // no reference to check the entry against
};

struct LintWarning {
    LintKind kind;
    std::string message; // one line, Windows-1252 as the base holds its texts
};

inline constexpr int kLintMinFindings = 8;
inline constexpr int kLintMinFrequent = 3;
inline constexpr int kLintFrequentPercent = 70;

// Every warning, grouped by kind in the order of LintKind, each kind in syndrome (or
// dictionary) order. Empty when the base passes.
std::vector<LintWarning> lintKnowledgeBase(const KnowledgeBase& kb);

} // namespace velm
