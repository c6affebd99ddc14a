#include "merge/merge_databases.h"

#include "kb/database_writer.h"
#include "kb/text_encoding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace velm {

namespace {

std::string dictionaryKey(const Finding& f) {
    return std::to_string(f.code) + ':' + f.text;
}

// Unambiguous whatever bytes the texts hold.
std::string changeLogKey(const ChangeLogEntry& e) {
    std::string key;
    for (const std::string* part : {&e.syndromeName, &e.date, &e.userName}) {
        key += std::to_string(part->size());
        key += ':';
        key += *part;
    }
    return key;
}

std::string inQuotes(const std::string& text) {
    return "'" + text + "'";
}

// Where an entry stands in the merged dictionary: topic groups (segments) in order, each
// holding its entries of the first dictionary, then the entries inserted into it, then
// its end entry.
struct Place {
    int segment = 0;
    int part = 0; // 0 an entry of the first dictionary, 1 an inserted one, 2 the end entry
    int index = 0;
    bool operator<(const Place& o) const {
        return std::tie(segment, part, index) < std::tie(o.segment, o.part, o.index);
    }
};

// The first place for each key (a text, or the first one or two digits of a code).
class FirstPlaces {
  public:
    void offer(const std::string& key, const Place& place) {
        const auto [it, inserted] = places_.try_emplace(key, place);
        if (!inserted && place < it->second) {
            it->second = place;
        }
    }
    const Place* find(const std::string& key) const {
        const auto it = places_.find(key);
        return it == places_.end() ? nullptr : &it->second;
    }

  private:
    std::unordered_map<std::string, Place> places_;
};

// The first finding (not a heading, not a marker) of each text, by place, with its code.
class FirstFindings {
  public:
    void offer(const std::string& text, const Place& place, FindingCode code) {
        const auto [it, inserted] = findings_.try_emplace(text, place, code);
        if (!inserted && place < it->second.first) {
            it->second = {place, code};
        }
    }
    const FindingCode* find(const std::string& text) const {
        const auto it = findings_.find(text);
        return it == findings_.end() ? nullptr : &it->second.second;
    }

  private:
    std::unordered_map<std::string, std::pair<Place, FindingCode>> findings_;
};

void offerCodePrefixes(FirstPlaces& prefixes, FindingCode code, const Place& place) {
    const std::string digits = std::to_string(code);
    prefixes.offer(digits.substr(0, 1), place);
    if (digits.size() >= 2) {
        prefixes.offer(digits.substr(0, 2), place);
    }
}

// Rows 1..e of a column as the merged database holds them: the name, the entries
// (rows 2..e-1 of `column`, missing ones empty), "END".
Column freshColumn(const std::string& name, const Column& column, int endIndex) {
    Column fresh;
    fresh.reserve(static_cast<std::size_t>(endIndex));
    fresh.push_back(name);
    for (int row = 2; row < endIndex; ++row) {
        const auto i = static_cast<std::size_t>(row - 1);
        fresh.push_back(i < column.size() ? column[i] : std::string());
    }
    fresh.emplace_back("END");
    return fresh;
}

void copyColumns(Syndrome& to, const Syndrome& from) {
    to.pictureColumn = freshColumn(from.name, from.pictureColumn, from.effectivePictureEnd());
    to.referenceColumn = freshColumn(from.name, from.referenceColumn, from.effectiveReferenceEnd());
    to.pictureEnd = static_cast<std::int16_t>(to.pictureColumn.size());
    to.referenceEnd = static_cast<std::int16_t>(to.referenceColumn.size());
}

Syndrome copiedFromFirst(const Syndrome& s) {
    Syndrome copy;
    copy.name = s.name;
    copy.mim = s.mim;
    copy.auxiliary = s.auxiliary;
    copy.weightTotal = s.weightTotal;
    copy.findings = s.findings;
    copyColumns(copy, s);
    return copy;
}

// Old code -> new code, sorted by the old code, with a bit per code below a bound that
// says whether the code is translated at all: few entries, looked up for every finding
// taken from the second database, most of which keep their code.
class CodeMap {
  public:
    explicit CodeMap(const std::vector<CodeTranslation>& translations) {
        pairs_.reserve(translations.size());
        for (const CodeTranslation& t : translations) {
            pairs_.emplace_back(t.oldCode, t.newCode);
        }
        // The first entry of an old code wins.
        std::stable_sort(pairs_.begin(), pairs_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        pairs_.erase(std::unique(pairs_.begin(), pairs_.end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first; }),
                     pairs_.end());
        for (const auto& [old, ignored] : pairs_) {
            if (old >= 0 && old < kFilterLimit) {
                if (filter_.size() <= static_cast<std::size_t>(old)) {
                    filter_.resize(static_cast<std::size_t>(old) + 1);
                }
                filter_[static_cast<std::size_t>(old)] = true;
            }
        }
    }
    FindingCode operator()(FindingCode code) const {
        if (code >= 0 && code < kFilterLimit &&
            (static_cast<std::size_t>(code) >= filter_.size() ||
             !filter_[static_cast<std::size_t>(code)])) {
            return code;
        }
        const auto it = std::lower_bound(pairs_.begin(), pairs_.end(), code,
                                         [](const auto& p, FindingCode c) { return p.first < c; });
        return it != pairs_.end() && it->first == code ? it->second : code;
    }

  private:
    static constexpr FindingCode kFilterLimit = 1 << 22;
    std::vector<std::pair<FindingCode, FindingCode>> pairs_;
    std::vector<bool> filter_;
};

// The codes of one findings block at a time: a stamp per code below a bound (a new
// stamp starts the next block), a sorted list for the rare codes beyond it.
class BlockCodes {
  public:
    void startBlock() {
        ++stamp_;
        others_.clear();
    }
    // Adds `code`; false when the block holds it already.
    bool add(FindingCode code) {
        if (code >= 0 && code < kLimit) {
            const auto i = static_cast<std::size_t>(code);
            if (stamps_.size() <= i) {
                stamps_.resize(std::max(i + 1, stamps_.size() * 2));
            }
            if (stamps_[i] == stamp_) {
                return false;
            }
            stamps_[i] = stamp_;
            return true;
        }
        const auto at = std::lower_bound(others_.begin(), others_.end(), code);
        if (at != others_.end() && *at == code) {
            return false;
        }
        others_.insert(at, code);
        return true;
    }

  private:
    static constexpr FindingCode kLimit = 1 << 22;
    std::vector<std::uint32_t> stamps_;
    std::uint32_t stamp_ = 0;
    std::vector<FindingCode> others_;
};

// Appends the entries of `theirs` (rows 2..e-1 of its column) that equal no row of
// `column` (rows 1..e-1: the header and the entries; "END" is never an entry) before
// its "END" row.
void appendMissingRows(Column& column, const Column& theirs, int theirEnd) {
    const std::size_t last = std::min(theirs.size(), static_cast<std::size_t>(theirEnd - 1));
    if (last <= 1) {
        return;
    }
    column.reserve(column.size() + last);
    column.pop_back();
    // Lists are mostly short: a walk beats a hash set until they are not.
    constexpr std::size_t kShort = 24;
    if (column.size() + last <= kShort) {
        for (std::size_t i = 1; i < last; ++i) {
            if (std::find(column.begin(), column.end(), theirs[i]) == column.end()) {
                column.push_back(theirs[i]);
            }
        }
    } else {
        // Views stay valid: the column is not reallocated while they are in use.
        std::unordered_set<std::string_view> rows(column.begin(), column.end());
        for (std::size_t i = 1; i < last; ++i) {
            if (rows.insert(theirs[i]).second) {
                column.push_back(theirs[i]);
            }
        }
    }
    column.emplace_back("END");
}

// The second database's syndrome combined into the merged one of the same name. Returns
// a refusal when the lists would outgrow the tables.
std::string CombineSynData(Syndrome& merged, const Syndrome& theirs, const CodeMap& codes,
                           BlockCodes& held) {
    appendMissingRows(merged.pictureColumn, theirs.pictureColumn, theirs.effectivePictureEnd());
    appendMissingRows(merged.referenceColumn, theirs.referenceColumn,
                      theirs.effectiveReferenceEnd());
    if (merged.pictureColumn.size() > static_cast<std::size_t>(kPictureRows)) {
        return "The merged syndrome " + inQuotes(merged.name) + " would have " +
               std::to_string(merged.pictureColumn.size() - 2) +
               " pictures, more than the 48 a syndrome can hold; nothing was merged.";
    }
    if (merged.referenceColumn.size() > static_cast<std::size_t>(kReferenceRows)) {
        return "The merged syndrome " + inQuotes(merged.name) + " would have " +
               std::to_string(merged.referenceColumn.size() - 2) +
               " references, more than the 198 a syndrome can hold; nothing was merged.";
    }
    merged.pictureEnd = static_cast<std::int16_t>(merged.pictureColumn.size());
    merged.referenceEnd = static_cast<std::int16_t>(merged.referenceColumn.size());

    // A finding is appended unless the block already holds its code in the merged
    // numbering; every appended finding adds to the attainable score.
    held.startBlock();
    for (const SyndromeFinding& f : merged.findings) {
        held.add(f.code);
    }
    for (const SyndromeFinding& f : theirs.findings) {
        const FindingCode code = codes(f.code);
        if (held.add(code)) {
            merged.findings.push_back({code, f.percent, f.value});
            merged.weightTotal += static_cast<double>(f.percent) * static_cast<double>(f.value);
        }
    }
    return {};
}

Syndrome takenFromSecond(const Syndrome& s, const CodeMap& codes) {
    Syndrome copy;
    copy.name = s.name;
    copy.mim = s.mim;
    copy.auxiliary = s.auxiliary;
    copy.weightTotal = std::nearbyint(s.weightTotal);
    copy.findings.reserve(s.findings.size());
    for (const SyndromeFinding& f : s.findings) {
        copy.findings.push_back({codes(f.code), f.percent, f.value});
    }
    copyColumns(copy, s);
    return copy;
}

// The file tells a weight total from a code by its size alone: only a total above 100
// and below the code floor reads back as one.
std::string weightTotalProblem(const Syndrome& s, CodeScale scale) {
    if (s.weightTotal > 100 && s.weightTotal < CodeScaleInfo::codeFloor(scale)) {
        return {};
    }
    return "The merged syndrome " + inQuotes(s.name) + " would have a weight total of " +
           formatFileReal(s.weightTotal) +
           ", which the database file cannot hold; nothing was merged.";
}

} // namespace

DictionaryMerge CompareSS(const std::vector<Finding>& first, const std::vector<Finding>& second,
                          CodeScale scale) {
    DictionaryMerge out;
    const int divisor = CodeScaleInfo::topicDivisor(scale);
    const int n = static_cast<int>(first.size());

    // Topic groups of the first dictionary: each ends with an end entry (-9).
    std::vector<int> segment(static_cast<std::size_t>(n));
    int segments = 0;
    for (int i = 0; i < n; ++i) {
        segment[static_cast<std::size_t>(i)] = segments;
        if (first[static_cast<std::size_t>(i)].code == kEndMarkerCode) {
            ++segments;
        }
    }
    // The largest code from each entry to the end of its group (0 at the end entry).
    std::vector<long long> largestFrom(static_cast<std::size_t>(n));
    long long running = 0;
    for (int i = n - 1; i >= 0; --i) {
        const FindingCode code = first[static_cast<std::size_t>(i)].code;
        running = code == kEndMarkerCode ? 0 : std::max(running, static_cast<long long>(code));
        largestFrom[static_cast<std::size_t>(i)] = running;
    }

    std::unordered_set<std::string> known;
    std::unordered_set<long long> codes;
    FirstPlaces textPlaces;
    FirstPlaces prefixPlaces;
    FirstFindings findingsByText;
    const auto isFinding = [divisor](FindingCode code) { return code > 0 && code % divisor != 0; };
    known.reserve(first.size());
    codes.reserve(first.size() + second.size());
    for (int i = 0; i < n; ++i) {
        const Finding& f = first[static_cast<std::size_t>(i)];
        known.insert(dictionaryKey(f));
        codes.insert(f.code);
        const Place place{segment[static_cast<std::size_t>(i)], f.code == kEndMarkerCode ? 2 : 0,
                          i};
        textPlaces.offer(f.text, place);
        offerCodePrefixes(prefixPlaces, f.code, place);
        if (isFinding(f.code)) {
            findingsByText.offer(f.text, place, f.code);
        }
    }

    std::vector<std::vector<Finding>> inserted(static_cast<std::size_t>(segments));
    for (const Finding& f : second) {
        // Markers and topic headings are part of every dictionary, never new findings.
        if (!isFinding(f.code) || known.count(dictionaryKey(f)) != 0) {
            continue;
        }
        // The same finding under another code: its findings take the merged code.
        if (const FindingCode* same = findingsByText.find(f.text)) {
            out.translations.push_back({f.code, *same});
            continue;
        }
        const std::string topic = std::to_string(f.code).substr(0, 2);
        const Place* best = textPlaces.find(f.text);
        if (const Place* byTopic = prefixPlaces.find(topic);
            byTopic != nullptr && (best == nullptr || *byTopic < *best)) {
            best = byTopic;
        }
        long long largest = 0;
        if (best != nullptr && best->segment < segments && best->part != 2) {
            const auto& group = inserted[static_cast<std::size_t>(best->segment)];
            // Inserted codes rise within a group, so the last is the largest after any place.
            largest = group.empty() ? 0 : group.back().code;
            if (best->part == 0) {
                largest = std::max(largest, largestFrom[static_cast<std::size_t>(best->index)]);
            }
        }
        if (largest <= 0) {
            out.refusal = "The finding " + inQuotes(f.text) + " (code " + std::to_string(f.code) +
                          ") of the second database has no topic group in the database in "
                          "memory to be placed in; nothing was merged.";
            return out;
        }
        long long code = largest + 1;
        while (codes.count(code) != 0) {
            ++code;
        }
        if (code % divisor == 0 || code > std::numeric_limits<FindingCode>::max()) {
            out.refusal = "The topic group of the finding " + inQuotes(f.text) + " (code " +
                          std::to_string(f.code) +
                          ") of the second database has no free code left; nothing was merged.";
            return out;
        }
        auto& group = inserted[static_cast<std::size_t>(best->segment)];
        const Place place{best->segment, 1, static_cast<int>(group.size())};
        group.push_back({static_cast<FindingCode>(code), f.text});
        codes.insert(code);
        textPlaces.offer(f.text, place);
        offerCodePrefixes(prefixPlaces, static_cast<FindingCode>(code), place);
        findingsByText.offer(f.text, place, static_cast<FindingCode>(code));
        out.newFindings.push_back({f.code, static_cast<FindingCode>(code), f.text});
        out.translations.push_back({f.code, static_cast<FindingCode>(code)});
    }

    out.dictionary.reserve(first.size() + out.newFindings.size());
    for (int i = 0; i < n; ++i) {
        const Finding& f = first[static_cast<std::size_t>(i)];
        if (f.code == kEndMarkerCode) {
            const auto& group =
                inserted[static_cast<std::size_t>(segment[static_cast<std::size_t>(i)])];
            out.dictionary.insert(out.dictionary.end(), group.begin(), group.end());
        }
        out.dictionary.push_back(f);
    }
    return out;
}

namespace {

// The first database's syndromes, each combined with the second's of the same name, into
// `pool`; the names of the first go to `firstNames`. Answers why the merge is refused,
// empty when it is not.
std::string combineFirstSyndromes(const KnowledgeBase& first, const KnowledgeBase& second,
                                  const CodeMap& codes, MergedDatabase& merged,
                                  std::vector<Syndrome>& pool,
                                  std::unordered_set<std::string_view>& firstNames) {
    std::unordered_map<std::string_view, int> secondByName;
    secondByName.reserve(second.syndromes.size());
    for (int j = 0; j < second.syndromeCount(); ++j) {
        secondByName.try_emplace(second.syndromes[static_cast<std::size_t>(j)].name, j);
    }
    firstNames.reserve(first.syndromes.size());
    BlockCodes held;
    for (const Syndrome& s : first.syndromes) {
        firstNames.insert(s.name);
        Syndrome& m = pool.emplace_back(copiedFromFirst(s));
        const auto match = secondByName.find(s.name);
        if (match == secondByName.end()) {
            continue;
        }
        ++merged.combined;
        std::string refusal = CombineSynData(
            m, second.syndromes[static_cast<std::size_t>(match->second)], codes, held);
        if (refusal.empty()) {
            refusal = weightTotalProblem(m, first.codeScale);
        }
        if (!refusal.empty()) {
            return refusal;
        }
    }
    return {};
}

// The rows of the second database's syndromes that the first lacks, each name once; their
// names go to `merged.newSyndromes`.
std::vector<int> rowsOfNewSyndromes(const KnowledgeBase& second,
                                    const std::unordered_set<std::string_view>& firstNames,
                                    MergedDatabase& merged) {
    std::vector<int> newRows;
    std::unordered_set<std::string_view> taken;
    for (int j = 0; j < second.syndromeCount(); ++j) {
        const std::string& name = second.syndromes[static_cast<std::size_t>(j)].name;
        if (firstNames.count(name) == 0 && taken.insert(name).second) {
            newRows.push_back(j);
            merged.newSyndromes.push_back(name);
        }
    }
    return newRows;
}

// Puts the second database's new syndromes (`newRows`) among the first's in `pool` and
// the whole list into `merged`. Each new name goes before the first name that is greater
// or equal, upper-cased, which leaves the other names where they are. While the names
// are in order that place is found by bisection. Answers why the merge is refused, empty
// when it is not.
std::string placeNewSyndromes(const KnowledgeBase& first, const KnowledgeBase& second,
                              const std::vector<int>& newRows, const CodeMap& codes,
                              std::vector<Syndrome>& pool, MergedDatabase& merged) {
    std::vector<std::string> keys;
    if (!newRows.empty()) {
        keys.reserve(pool.size() + newRows.size());
        for (const Syndrome& s : pool) {
            keys.push_back(upperCase1252(s.name));
        }
    }
    std::vector<int> order(pool.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
    }
    const bool sorted = std::is_sorted(keys.begin(), keys.end());
    for (const int j : newRows) {
        Syndrome taken = takenFromSecond(second.syndromes[static_cast<std::size_t>(j)], codes);
        if (std::string problem = weightTotalProblem(taken, first.codeScale); !problem.empty()) {
            return problem;
        }
        std::string key = upperCase1252(taken.name);
        const auto before = [&](int id) { return keys[static_cast<std::size_t>(id)] < key; };
        const auto place = sorted ? std::partition_point(order.begin(), order.end(), before)
                                  : std::find_if_not(order.begin(), order.end(), before);
        order.insert(place, static_cast<int>(pool.size()));
        keys.push_back(std::move(key));
        pool.push_back(std::move(taken));
    }
    merged.kb.syndromes.reserve(pool.size());
    for (const int id : order) {
        merged.kb.syndromes.push_back(std::move(pool[static_cast<std::size_t>(id)]));
    }
    return {};
}

// The first's change log, then the second's entries that match none of the first's on
// syndrome name, date and user name (the computer name is not compared).
void mergeChangeLogs(const KnowledgeBase& first, const KnowledgeBase& second,
                     MergedDatabase& merged) {
    merged.kb.changeLog = first.changeLog;
    std::unordered_set<std::string> logged;
    logged.reserve(first.changeLog.size());
    for (const ChangeLogEntry& e : first.changeLog) {
        logged.insert(changeLogKey(e));
    }
    for (const ChangeLogEntry& e : second.changeLog) {
        if (logged.count(changeLogKey(e)) == 0) {
            merged.kb.changeLog.push_back(e);
            ++merged.changeLogAdded;
        }
    }
}

} // namespace

MergeOutcome mergeDatabases(const KnowledgeBase& first, const KnowledgeBase& second) {
    MergeOutcome outcome;
    MergedDatabase merged;
    merged.kb.codeScale = first.codeScale;

    // Dictionaries, and the translation of the second database's codes, applied once to
    // every finding taken from it.
    DictionaryMerge dictionary = CompareSS(first.dictionary, second.dictionary, first.codeScale);
    if (!dictionary.refusal.empty()) {
        outcome.refusal = std::move(dictionary.refusal);
        return outcome;
    }
    const CodeMap codes(dictionary.translations);
    merged.kb.dictionary = std::move(dictionary.dictionary);
    merged.newFindings = std::move(dictionary.newFindings);

    std::vector<Syndrome> pool;
    pool.reserve(first.syndromes.size() + second.syndromes.size());
    std::unordered_set<std::string_view> firstNames;
    if (std::string refusal = combineFirstSyndromes(first, second, codes, merged, pool, firstNames);
        !refusal.empty()) {
        outcome.refusal = std::move(refusal);
        return outcome;
    }
    const std::vector<int> newRows = rowsOfNewSyndromes(second, firstNames, merged);
    const std::size_t total = first.syndromes.size() + newRows.size();
    if (total > static_cast<std::size_t>(kMaxSyndromes)) {
        outcome.refusal = "The merged database would have " + std::to_string(total) +
                          " syndromes, more than the 1999 a database can hold; nothing was "
                          "merged.";
        return outcome;
    }
    if (std::string refusal = placeNewSyndromes(first, second, newRows, codes, pool, merged);
        !refusal.empty()) {
        outcome.refusal = std::move(refusal);
        return outcome;
    }
    mergeChangeLogs(first, second, merged);

    outcome.merged = std::move(merged);
    return outcome;
}

std::string mergeSummaryLine(const MergedDatabase& merged) {
    return "syndromes=" + std::to_string(merged.kb.syndromeCount()) +
           " added=" + std::to_string(merged.added()) +
           " combined=" + std::to_string(merged.combined) +
           " new_findings=" + std::to_string(merged.newFindings.size()) +
           " changelog_added=" + std::to_string(merged.changeLogAdded);
}

} // namespace velm
