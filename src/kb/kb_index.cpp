#include "kb/kb_index.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

namespace velm {

namespace {
// Moves every value in `map` at or past `from` by `by`; a value equal to `dropped` (when
// given) goes, key and all.
template <typename Map> void shiftValues(Map& map, int from, int by, int dropped = 0) {
    for (auto it = map.begin(); it != map.end();) {
        if (dropped != 0 && it->second == dropped) {
            it = map.erase(it);
            continue;
        }
        if (it->second >= from) {
            it->second += by;
        }
        ++it;
    }
}
} // namespace

std::vector<std::vector<int>> rowsBearing(const KnowledgeBase& kb,
                                          std::span<const std::string> names) {
    assert(std::is_sorted(names.begin(), names.end()));
    std::vector<std::vector<int>> rows(names.size());
    // Most rows bear a name of another length than every one looked for.
    std::size_t longest = 0;
    for (const std::string& name : names) {
        longest = std::max(longest, name.size());
    }
    std::vector<bool> lengthSought(longest + 1, false);
    for (const std::string& name : names) {
        lengthSought[name.size()] = true;
    }
    for (int row = 1; row <= kb.syndromeCount(); ++row) {
        const std::string& name = kb.syndrome(row).name;
        if (name.size() > longest || !lengthSought[name.size()]) {
            continue;
        }
        const auto it = std::lower_bound(names.begin(), names.end(), name);
        if (it != names.end() && *it == name) {
            rows[static_cast<std::size_t>(it - names.begin())].push_back(row);
        }
    }
    return rows;
}

void KnowledgeBaseIndex::appendCodePositions(const Syndrome& s, std::vector<CodePosition>& out) {
    const auto first = static_cast<std::ptrdiff_t>(out.size());
    for (std::size_t f = 0; f < s.findings.size(); ++f) {
        out.push_back({s.findings[f].code, static_cast<int>(f)});
    }
    // Sorted by code, then position: the first of each run of one code is the first
    // position of that code in the block.
    const auto begin = out.begin() + first;
    std::sort(begin, out.end(), [](const CodePosition& a, const CodePosition& b) {
        return a.code != b.code ? a.code < b.code : a.position < b.position;
    });
    const auto end =
        std::unique(begin, out.end(),
                    [](const CodePosition& a, const CodePosition& b) { return a.code == b.code; });
    out.erase(end, out.end());
}

void KnowledgeBaseIndex::rebuild(const KnowledgeBase& kb) {
    rowByName_.clear();
    dictionaryByCode_.clear();
    codePositions_.clear();
    codeStart_.assign(1, 0);
    rowByName_.reserve(kb.syndromes.size());
    codeStart_.reserve(kb.syndromes.size() + 1);
    std::size_t entries = 0;
    for (const Syndrome& s : kb.syndromes) {
        entries += s.findings.size();
    }
    codePositions_.reserve(entries);
    for (std::size_t i = 0; i < kb.syndromes.size(); ++i) {
        const Syndrome& s = kb.syndromes[i];
        rowByName_.try_emplace(s.name, static_cast<int>(i) + 1);
        appendCodePositions(s, codePositions_);
        codeStart_.push_back(codePositions_.size());
    }
    dictionaryByCode_.reserve(kb.dictionary.size());
    for (std::size_t d = 0; d < kb.dictionary.size(); ++d) {
        dictionaryByCode_.try_emplace(kb.dictionary[d].code, static_cast<int>(d) + 1);
    }
    assert(codeStart_.size() == kb.syndromes.size() + 1);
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
    if (row < 1 || static_cast<std::size_t>(row) >= codeStart_.size()) {
        return -1;
    }
    const auto begin = codePositions_.begin() + static_cast<std::ptrdiff_t>(codeStart_[row - 1]);
    const auto end = codePositions_.begin() + static_cast<std::ptrdiff_t>(codeStart_[row]);
    const auto it = std::lower_bound(
        begin, end, code, [](const CodePosition& entry, FindingCode c) { return entry.code < c; });
    return it != end && it->code == code ? it->position : -1;
}

std::vector<FindingCode> KnowledgeBaseIndex::indexedCodes(int row) const {
    assert(row >= 1 && static_cast<std::size_t>(row) < codeStart_.size());
    std::vector<FindingCode> codes;
    for (std::size_t i = codeStart_[static_cast<std::size_t>(row) - 1];
         i < codeStart_[static_cast<std::size_t>(row)]; ++i) {
        codes.push_back(codePositions_[i].code);
    }
    return codes;
}

void KnowledgeBaseIndex::syndromeInserted(int row) {
    const auto at = static_cast<std::size_t>(row);
    assert(row >= 1 && at <= codeStart_.size());
    codeStart_.insert(codeStart_.begin() + static_cast<std::ptrdiff_t>(at), codeStart_[at - 1]);
    shiftValues(rowByName_, row, +1);
}

void KnowledgeBaseIndex::syndromeRemoved(int row) {
    const auto at = static_cast<std::size_t>(row);
    assert(row >= 1 && at < codeStart_.size());
    const std::size_t begin = codeStart_[at - 1];
    const std::size_t removed = codeStart_[at] - begin;
    codePositions_.erase(codePositions_.begin() + static_cast<std::ptrdiff_t>(begin),
                         codePositions_.begin() + static_cast<std::ptrdiff_t>(begin + removed));
    codeStart_.erase(codeStart_.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t k = at; k < codeStart_.size(); ++k) {
        codeStart_[k] -= removed;
    }
    shiftValues(rowByName_, row + 1, -1, row);
}

void KnowledgeBaseIndex::syndromesChanged(const KnowledgeBase& kb, std::span<const int> rows) {
    assert(codeStart_.size() == kb.syndromes.size() + 1);
    if (rows.empty()) {
        return;
    }
    if (rows.size() == 1) {
        // One block: its part of the flat table is replaced where it stands.
        const auto at = static_cast<std::size_t>(rows.front());
        std::vector<CodePosition> part;
        appendCodePositions(kb.syndrome(rows.front()), part);
        const std::size_t begin = codeStart_[at - 1];
        const std::size_t old = codeStart_[at] - begin;
        const auto first = codePositions_.begin() + static_cast<std::ptrdiff_t>(begin);
        if (part.size() == old) {
            std::copy(part.begin(), part.end(), first);
            return;
        }
        codePositions_.erase(first, first + static_cast<std::ptrdiff_t>(old));
        codePositions_.insert(codePositions_.begin() + static_cast<std::ptrdiff_t>(begin),
                              part.begin(), part.end());
        for (std::size_t k = at; k < codeStart_.size(); ++k) {
            codeStart_[k] = codeStart_[k] - old + part.size();
        }
        return;
    }
    // Several blocks: one pass that copies the parts of the others as they are.
    std::vector<CodePosition> table;
    table.reserve(codePositions_.size() + 8 * rows.size());
    std::vector<std::size_t> starts{0};
    starts.reserve(codeStart_.size());
    auto next = rows.begin();
    for (int row = 1; row <= kb.syndromeCount(); ++row) {
        const auto at = static_cast<std::size_t>(row);
        if (next != rows.end() && *next == row) {
            appendCodePositions(kb.syndrome(row), table);
            ++next;
        } else {
            table.insert(table.end(),
                         codePositions_.begin() + static_cast<std::ptrdiff_t>(codeStart_[at - 1]),
                         codePositions_.begin() + static_cast<std::ptrdiff_t>(codeStart_[at]));
        }
        starts.push_back(table.size());
    }
    codePositions_ = std::move(table);
    codeStart_ = std::move(starts);
}

void KnowledgeBaseIndex::namesChanged(std::span<const std::string> names,
                                      std::span<const std::vector<int>> rows) {
    assert(names.size() == rows.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (rows[i].empty()) {
            rowByName_.erase(names[i]);
        } else {
            rowByName_[names[i]] = rows[i].front();
        }
    }
}

void KnowledgeBaseIndex::dictionaryEntryInserted(int position) {
    shiftValues(dictionaryByCode_, position, +1);
}

void KnowledgeBaseIndex::dictionaryEntryRemoved(int position) {
    shiftValues(dictionaryByCode_, position + 1, -1, position);
}

void KnowledgeBaseIndex::dictionaryCodesChanged(const KnowledgeBase& kb,
                                                std::span<const FindingCode> codes) {
    assert(std::is_sorted(codes.begin(), codes.end()));
    for (const FindingCode code : codes) {
        dictionaryByCode_.erase(code);
    }
    for (std::size_t d = 0; d < kb.dictionary.size(); ++d) {
        const FindingCode code = kb.dictionary[d].code;
        if (std::binary_search(codes.begin(), codes.end(), code)) {
            dictionaryByCode_.try_emplace(code, static_cast<int>(d) + 1);
        }
    }
}

} // namespace velm
