#include "kb/knowledge_lint.h"

#include "kb/profile_groups.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

namespace velm {
namespace {

using Entry = std::pair<FindingCode, int>; // code, percent

class FindingNames {
  public:
    explicit FindingNames(const KnowledgeBase& kb) {
        for (const Finding& f : kb.dictionary) {
            texts_.emplace(f.code, f.text); // the first entry with a code names it
        }
    }
    std::string quoted(FindingCode code) const {
        const auto it = texts_.find(code);
        if (it == texts_.end() || it->second.empty()) {
            std::string byCode = "#";
            byCode += std::to_string(code);
            return byCode;
        }
        return "\"" + it->second + "\"";
    }

  private:
    std::unordered_map<FindingCode, std::string> texts_;
};

void profileAt99(const KnowledgeBase& kb, const FindingNames& names,
                 std::vector<LintWarning>& out) {
    for (const Syndrome& s : kb.syndromes) {
        for (const SyndromeFinding& f : s.findings) {
            if (f.percent >= 99 && profileGroupOf(f.code) != nullptr) {
                out.push_back({LintKind::ProfileAt99,
                               s.name + ": " + names.quoted(f.code) +
                                   " is a profile option at 99 %; every patient who answers "
                                   "another option loses the syndrome"});
            }
        }
    }
}

void thinSyndromes(const KnowledgeBase& kb, std::vector<LintWarning>& out) {
    for (const Syndrome& s : kb.syndromes) {
        const auto count = static_cast<int>(s.findings.size());
        if (count < kLintMinFindings) {
            out.push_back({LintKind::TooFewFindings, s.name + ": " + std::to_string(count) +
                                                         " findings (fewer than " +
                                                         std::to_string(kLintMinFindings) + ")"});
        }
    }
    for (const Syndrome& s : kb.syndromes) {
        const auto frequent =
            std::count_if(s.findings.begin(), s.findings.end(), [](const SyndromeFinding& f) {
                return f.percent >= kLintFrequentPercent;
            });
        if (frequent < kLintMinFrequent) {
            out.push_back({LintKind::TooFewFrequent,
                           s.name + ": " + std::to_string(frequent) + " findings at " +
                               std::to_string(kLintFrequentPercent) + " % or more (fewer than " +
                               std::to_string(kLintMinFrequent) + ")"});
        }
    }
}

void sharedProofs(const KnowledgeBase& kb, const FindingNames& names,
                  std::vector<LintWarning>& out) {
    std::map<FindingCode, std::vector<const Syndrome*>> holders;
    std::vector<FindingCode> order;
    for (const Syndrome& s : kb.syndromes) {
        std::set<FindingCode> seen;
        for (const SyndromeFinding& f : s.findings) {
            if (f.value == 9 && seen.insert(f.code).second) {
                auto& list = holders[f.code];
                if (list.empty()) {
                    order.push_back(f.code);
                }
                list.push_back(&s);
            }
        }
    }
    for (FindingCode code : order) {
        const auto& list = holders[code];
        if (list.size() < 2) {
            continue;
        }
        std::string who;
        for (const Syndrome* s : list) {
            who += (who.empty() ? "" : ", ") + s->name;
        }
        out.push_back({LintKind::SharedProof, names.quoted(code) + " has value 9 in " +
                                                  std::to_string(list.size()) +
                                                  " syndromes: " + who});
    }
}

void unusedFindings(const KnowledgeBase& kb, std::vector<LintWarning>& out) {
    std::set<FindingCode> used;
    for (const Syndrome& s : kb.syndromes) {
        for (const SyndromeFinding& f : s.findings) {
            used.insert(f.code);
        }
    }
    const std::int32_t divisor = CodeScaleInfo::topicDivisor(kb.codeScale);
    std::set<FindingCode> reported;
    for (const Finding& f : kb.dictionary) {
        const bool heading = f.code % divisor == 0;
        if (f.code <= 0 || heading || used.count(f.code) != 0 || !reported.insert(f.code).second) {
            continue;
        }
        out.push_back({LintKind::UnusedFinding,
                       "\"" + f.text + "\" (" + std::to_string(f.code) + ") is in no syndrome"});
    }
}

// A syndrome whose (code, percent) pairs all reappear in another gains nothing over it
// from any yes: the other scores at least as much on every finding they share.
void indistinct(const KnowledgeBase& kb, std::vector<LintWarning>& out) {
    const std::size_t n = kb.syndromes.size();
    std::vector<std::vector<Entry>> entries(n);
    std::map<Entry, std::vector<std::size_t>> holders;
    for (std::size_t k = 0; k < n; ++k) {
        std::set<Entry> unique;
        for (const SyndromeFinding& f : kb.syndromes[k].findings) {
            unique.insert({f.code, f.percent});
        }
        entries[k].assign(unique.begin(), unique.end());
        for (const Entry& e : entries[k]) {
            holders[e].push_back(k);
        }
    }
    for (std::size_t a = 0; a < n; ++a) {
        if (entries[a].empty()) {
            continue; // reported as too few findings
        }
        // Only syndromes holding A's rarest entry can hold all of A's.
        const Entry* rarest = &entries[a].front();
        for (const Entry& e : entries[a]) {
            if (holders[e].size() < holders[*rarest].size()) {
                rarest = &e;
            }
        }
        for (std::size_t b : holders[*rarest]) {
            if (b == a || entries[b].size() < entries[a].size()) {
                continue;
            }
            if (!std::includes(entries[b].begin(), entries[b].end(), entries[a].begin(),
                               entries[a].end())) {
                continue;
            }
            const std::string& nameA = kb.syndromes[a].name;
            const std::string& nameB = kb.syndromes[b].name;
            if (entries[b].size() == entries[a].size()) {
                if (a < b) {
                    out.push_back({LintKind::Indistinct,
                                   nameA + " and " + nameB +
                                       ": the same findings with the same percents; they can "
                                       "never be told apart"});
                }
            } else {
                out.push_back(
                    {LintKind::Indistinct, nameA + ": every finding with its percent is also in " +
                                               nameB + "; it can never be told apart from it"});
            }
        }
    }
}

void sharedMims(const KnowledgeBase& kb, std::vector<LintWarning>& out) {
    std::map<std::int32_t, std::vector<const Syndrome*>> byMim;
    for (const Syndrome& s : kb.syndromes) {
        if (s.mim != 0) {
            byMim[s.mim].push_back(&s);
        }
    }
    for (const Syndrome& s : kb.syndromes) {
        const auto it = byMim.find(s.mim);
        if (it == byMim.end() || it->second.size() < 2 || it->second.front() != &s) {
            continue;
        }
        std::string who;
        for (const Syndrome* other : it->second) {
            who += (who.empty() ? "" : ", ") + other->name;
        }
        std::string message = "MIM ";
        message += std::to_string(s.mim);
        message += " is held by ";
        message += std::to_string(it->second.size());
        message += " syndromes: " + who;
        out.push_back({LintKind::SharedMim, message});
    }
}

void withoutOcularSignOrReference(const KnowledgeBase& kb, std::vector<LintWarning>& out) {
    const std::int32_t boundary = CodeScaleInfo::systemicBoundary(kb.codeScale);
    for (const Syndrome& s : kb.syndromes) {
        const bool ocular =
            std::any_of(s.findings.begin(), s.findings.end(), [&](const SyndromeFinding& f) {
                return f.code > 0 && f.code < boundary && profileGroupOf(f.code) == nullptr;
            });
        if (!ocular) {
            out.push_back(
                {LintKind::NoOcularSign, s.name + ": no ocular finding (profile options aside)"});
        }
    }
    for (const Syndrome& s : kb.syndromes) {
        const auto references = s.referenceEntries();
        const bool any = std::any_of(references.begin(), references.end(),
                                     [](const std::string& r) { return !r.empty(); });
        if (!any) {
            out.push_back({LintKind::NoReference, s.name + ": no reference"});
        }
    }
}

} // namespace

std::vector<LintWarning> lintKnowledgeBase(const KnowledgeBase& kb) {
    const FindingNames names(kb);
    std::vector<LintWarning> out;
    profileAt99(kb, names, out);
    thinSyndromes(kb, out);
    sharedProofs(kb, names, out);
    unusedFindings(kb, out);
    indistinct(kb, out);
    sharedMims(kb, out);
    withoutOcularSignOrReference(kb, out);
    std::stable_sort(out.begin(), out.end(), [](const LintWarning& x, const LintWarning& y) {
        return static_cast<int>(x.kind) < static_cast<int>(y.kind);
    });
    return out;
}

} // namespace velm
