#include "kb/finding_occurrences.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace velm {

void FindingOccurrenceIndex::rebuild(const KnowledgeBase& kb) {
    byCode_.clear();
    byText_.clear();
    nameIdByRow_.assign(static_cast<std::size_t>(kb.syndromeCount()) + 1, 0);
    std::unordered_map<std::string, int> firstRowByName;
    firstRowByName.reserve(kb.syndromes.size());
    for (int row = 1; row <= kb.syndromeCount(); ++row) {
        nameIdByRow_[static_cast<std::size_t>(row)] =
            firstRowByName.try_emplace(kb.syndrome(row).name, row).first->second;
    }
    for (int row = 1; row <= kb.syndromeCount(); ++row) {
        for (const SyndromeFinding& f : kb.syndrome(row).findings) {
            byCode_[f.code].push_back({row, f.percent, f.value});
        }
    }
    dictionarySize_ = kb.dictionary.size();
    findingsEntries_ = kb.findingsEntryCount();
    byText_.reserve(kb.dictionary.size());
    for (std::size_t d = 0; d < kb.dictionary.size(); ++d) {
        byText_[kb.dictionary[d].text].push_back(static_cast<int>(d) + 1);
    }
}

bool FindingOccurrenceIndex::matchesSizesOf(const KnowledgeBase& kb) const {
    return syndromeCount() == kb.syndromeCount() && dictionarySize_ == kb.dictionary.size() &&
           findingsEntries_ == kb.findingsEntryCount();
}

std::span<const FindingOccurrence> FindingOccurrenceIndex::occurrences(FindingCode code) const {
    const auto it = byCode_.find(code);
    if (it == byCode_.end()) {
        return {};
    }
    return it->second;
}

std::span<const int> FindingOccurrenceIndex::dictionaryPositions(const std::string& text) const {
    const auto it = byText_.find(text);
    if (it == byText_.end()) {
        return {};
    }
    return it->second;
}

namespace {
// Moves every row (position) at or past `from` in the sorted `list` by `by`.
void shiftRows(std::vector<FindingOccurrence>& list, int from, int by) {
    // Most lists end before a row put in or taken out near the end of the table, or
    // start after one near its beginning: those need no search.
    if (list.empty() || list.back().row < from) {
        return;
    }
    auto it = list.front().row >= from
                  ? list.begin()
                  : std::partition_point(list.begin(), list.end(),
                                         [&](const FindingOccurrence& o) { return o.row < from; });
    for (; it != list.end(); ++it) {
        it->row += by;
    }
}
void shiftPositions(std::vector<int>& list, int from, int by) {
    for (auto it = std::lower_bound(list.begin(), list.end(), from); it != list.end(); ++it) {
        *it += by;
    }
}
} // namespace

void FindingOccurrenceIndex::syndromeInserted(int row) {
    for (auto& [code, list] : byCode_) {
        shiftRows(list, row, +1);
    }
    assert(row >= 1 && static_cast<std::size_t>(row) <= nameIdByRow_.size());
    for (int& id : nameIdByRow_) {
        id += id >= row ? 1 : 0;
    }
    nameIdByRow_.insert(nameIdByRow_.begin() + row, 0);
    findingsEntries_ += 1; // the new block's end marker
}

void FindingOccurrenceIndex::syndromeRemoved(int row, std::span<const FindingCode> codes) {
    for (const FindingCode code : codes) {
        const auto it = byCode_.find(code);
        if (it == byCode_.end()) {
            continue;
        }
        auto& list = it->second;
        const auto [begin, end] = std::equal_range(
            list.begin(), list.end(), FindingOccurrence{row, 0, 0},
            [](const FindingOccurrence& a, const FindingOccurrence& b) { return a.row < b.row; });
        findingsEntries_ -= static_cast<int>(end - begin);
        list.erase(begin, end);
        if (list.empty()) {
            byCode_.erase(it);
        }
    }
    for (auto& [code, list] : byCode_) {
        shiftRows(list, row + 1, -1);
    }
    assert(row >= 1 && static_cast<std::size_t>(row) < nameIdByRow_.size());
    nameIdByRow_.erase(nameIdByRow_.begin() + row);
    for (int& id : nameIdByRow_) {
        // Rows that shared the removed row's name are named again by namesChanged.
        id = id == row ? 0 : id - (id > row ? 1 : 0);
    }
    findingsEntries_ -= 1;
}

void FindingOccurrenceIndex::syndromeChanged(const KnowledgeBase& kb, int row,
                                             std::span<const FindingCode> oldCodes) {
    // The block's entries by code, each code's entries in block order.
    std::vector<std::pair<FindingCode, FindingOccurrence>> fresh;
    for (const SyndromeFinding& f : kb.syndrome(row).findings) {
        fresh.push_back({f.code, {row, f.percent, f.value}});
    }
    std::stable_sort(fresh.begin(), fresh.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<FindingCode> codes(oldCodes.begin(), oldCodes.end());
    for (const auto& entry : fresh) {
        codes.push_back(entry.first);
    }
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());

    auto next = fresh.begin();
    for (const FindingCode code : codes) {
        const auto from = next;
        while (next != fresh.end() && next->first == code) {
            ++next;
        }
        const auto found = byCode_.find(code);
        if (found == byCode_.end() && from == next) {
            continue;
        }
        auto& list = found != byCode_.end() ? found->second : byCode_[code];
        const auto [begin, end] = std::equal_range(
            list.begin(), list.end(), FindingOccurrence{row, 0, 0},
            [](const FindingOccurrence& a, const FindingOccurrence& b) { return a.row < b.row; });
        const auto had = end - begin;
        const auto has = next - from;
        findingsEntries_ += static_cast<int>(has - had);
        if (had == has) {
            std::transform(from, next, begin, [](const auto& entry) { return entry.second; });
            continue;
        }
        const auto at = list.erase(begin, end);
        std::vector<FindingOccurrence> records;
        std::transform(from, next, std::back_inserter(records),
                       [](const auto& entry) { return entry.second; });
        list.insert(at, records.begin(), records.end());
        if (list.empty()) {
            byCode_.erase(code);
        }
    }
}

void FindingOccurrenceIndex::namesChanged(std::span<const std::string> names,
                                          std::span<const std::vector<int>> rows) {
    assert(names.size() == rows.size());
    for (const std::vector<int>& group : rows) {
        for (const int row : group) {
            nameIdByRow_[static_cast<std::size_t>(row)] = group.front();
        }
    }
}

void FindingOccurrenceIndex::dictionaryEntryInserted(int position) {
    for (auto& [text, list] : byText_) {
        shiftPositions(list, position, +1);
    }
    ++dictionarySize_;
}

void FindingOccurrenceIndex::dictionaryEntryRemoved(int position) {
    for (auto it = byText_.begin(); it != byText_.end();) {
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), position), list.end());
        if (list.empty()) {
            it = byText_.erase(it);
            continue;
        }
        shiftPositions(list, position + 1, -1);
        ++it;
    }
    --dictionarySize_;
}

void FindingOccurrenceIndex::dictionaryTextsChanged(const KnowledgeBase& kb,
                                                    std::span<const std::string> texts) {
    assert(std::is_sorted(texts.begin(), texts.end()));
    for (const std::string& text : texts) {
        byText_.erase(text);
    }
    for (std::size_t d = 0; d < kb.dictionary.size(); ++d) {
        const std::string& text = kb.dictionary[d].text;
        if (std::binary_search(texts.begin(), texts.end(), text)) {
            byText_[text].push_back(static_cast<int>(d) + 1);
        }
    }
}

} // namespace velm
