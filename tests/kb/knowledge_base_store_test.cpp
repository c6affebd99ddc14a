/*
 * Checks that a KnowledgeBaseStore keeps its two indexes, a KnowledgeBaseIndex and a
 * FindingOccurrenceIndex, equal to ones freshly built from its tables after every kind of change.
 * Changes come through edit, which accepts any change; through editDeclared, where the change
 * reports what it touched in an EditFootprint; and through the row-based insert, remove, edit and
 * move calls. Random editors and the editing screens' actions drive thousands of such changes.
 * Each change, including one that throws or changes nothing, must raise revision() by exactly one,
 * while refused rows raise it by none. The later tests follow the unsaved flag through markSaved,
 * replace and checkpoints.
 */
#include "kb/knowledge_base_store.h"

#include "diagnosis/diag_fixture.h"
#include "editing/dictionary_edit.h"
#include "editing/findings_editor.h"
#include "editing/syndromes_list.h"
#include "support/kb_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace velm {
namespace {

// Copies a span into a vector, so gtest can compare two of them and print both on a mismatch.
std::vector<int> positions(std::span<const int> span) {
    return {span.begin(), span.end()};
}

// Occurrences are compared by row, percent and value alone.
std::vector<std::tuple<int, int, int>> occurrenceRows(std::span<const FindingOccurrence> span) {
    std::vector<std::tuple<int, int, int>> rows;
    for (const FindingOccurrence& o : span) {
        rows.emplace_back(o.row, o.percent, o.value);
    }
    return rows;
}

// The answers the tables give when walked, for every syndrome, code and dictionary
// entry: the first row of a name, the first dictionary position of a code, the first
// position of a code in a block, every block entry of a code in table order.
void expectIndexesAnswerAsTheTables(const KnowledgeBaseStore& store) {
    // Syndrome rows and dictionary positions count from 1, while findingPosition counts from 0
    // within a block, as the comparison with first - begin() shows.
    const KnowledgeBase& kb = store.kb();
    for (int row = 1; row <= kb.syndromeCount(); ++row) {
        const Syndrome& s = kb.syndrome(row);
        // With two syndromes of one name, the index must give the same first row as
        // findSyndromeByName.
        ASSERT_EQ(store.index().syndromeRow(s.name), kb.findSyndromeByName(s.name)) << s.name;
        for (std::size_t f = 0; f < s.findings.size(); ++f) {
            const FindingCode code = s.findings[f].code;
            const auto first =
                std::find_if(s.findings.begin(), s.findings.end(),
                             [&](const SyndromeFinding& g) { return g.code == code; });
            ASSERT_EQ(store.index().findingPosition(row, code), first - s.findings.begin())
                << "row " << row << " code " << code;
        }
    }
    std::set<FindingCode> codes;
    for (std::size_t d = 0; d < kb.dictionary.size(); ++d) {
        const FindingCode code = kb.dictionary[d].code;
        // insert() fails for a code already seen, so only the first dictionary position of each
        // code is checked.
        if (codes.insert(code).second) {
            ASSERT_EQ(store.index().dictionaryPosition(code), static_cast<int>(d) + 1) << code;
        }
    }
    // The same set is widened with codes that occur only in blocks, so occurrences are also
    // checked for codes with no dictionary entry.
    for (const Syndrome& s : kb.syndromes) {
        for (const SyndromeFinding& f : s.findings) {
            codes.insert(f.code);
        }
    }
    for (const FindingCode code : codes) {
        std::vector<std::tuple<int, int, int>> walked;
        // walked lists a code's entries in row order and, within a row, in block order; the
        // occurrence index must give that order, repeats included.
        for (int row = 1; row <= kb.syndromeCount(); ++row) {
            for (const SyndromeFinding& f : kb.syndrome(row).findings) {
                if (f.code == code) {
                    walked.emplace_back(row, f.percent, f.value);
                }
            }
        }
        // ASSERT ends the check at the first mismatch, so a random run stops at the step that
        // broke the index.
        ASSERT_EQ(occurrenceRows(store.occurrences().occurrences(code)), walked) << code;
    }
}

// Every query of the store's indexes answers as indexes freshly built from the store's
// tables do: for every name, code and text in the tables, and for some that are not.
void expectIndexesMatchAFreshBuild(const KnowledgeBaseStore& store, const std::string& step) {
    SCOPED_TRACE(step);
    const KnowledgeBase& kb = store.kb();
    // The reference indexes are built straight from the current tables, with no history of edits.
    const KnowledgeBaseIndex freshIndex(kb);
    const FindingOccurrenceIndex freshOccurrences(kb);
    const KnowledgeBaseIndex& index = store.index();
    const FindingOccurrenceIndex& occurrences = store.occurrences();

    // The seed sets hold entries the tables lack, such as "marfan" in lower case, code 999999 and
    // the text "Nothing like it", so misses are compared too.
    std::set<std::string> names{"", "Nobody", "marfan"};
    std::set<FindingCode> codes{0, -9, -1, -3, 999999, 123456};
    std::set<std::string> texts{"", "END", "Nothing like it", "cataract"};
    for (const Syndrome& s : kb.syndromes) {
        names.insert(s.name);
        for (const SyndromeFinding& f : s.findings) {
            codes.insert(f.code);
        }
    }
    for (const Finding& d : kb.dictionary) {
        codes.insert(d.code);
        texts.insert(d.text);
    }

    for (const std::string& name : names) {
        ASSERT_EQ(index.syndromeRow(name), freshIndex.syndromeRow(name)) << name;
    }
    for (const FindingCode code : codes) {
        ASSERT_EQ(index.dictionaryPosition(code), freshIndex.dictionaryPosition(code)) << code;
        ASSERT_EQ(occurrenceRows(occurrences.occurrences(code)),
                  occurrenceRows(freshOccurrences.occurrences(code)))
            << code;
        // Rows 0 and count + 1 lie outside the table, so out-of-range rows must answer as a fresh
        // build does.
        for (int row = 0; row <= kb.syndromeCount() + 1; ++row) {
            ASSERT_EQ(index.findingPosition(row, code), freshIndex.findingPosition(row, code))
                << "row " << row << " code " << code;
        }
    }
    for (const std::string& text : texts) {
        ASSERT_EQ(positions(occurrences.dictionaryPositions(text)),
                  positions(freshOccurrences.dictionaryPositions(text)))
            << text;
    }
    expectIndexesAnswerAsTheTables(store);
    // Beyond the queries: every map, list and table of both indexes, whole.
    ASSERT_TRUE(index == freshIndex);
    ASSERT_TRUE(occurrences == freshOccurrences);
    ASSERT_EQ(occurrences.syndromeCount(), kb.syndromeCount());
    for (int row = 1; row <= kb.syndromeCount(); ++row) {
        ASSERT_EQ(occurrences.nameId(row), freshOccurrences.nameId(row)) << row;
    }
    // matchesSizesOf checks the occurrence index against the table's own sizes, which a stale
    // index built for other tables would fail.
    ASSERT_TRUE(occurrences.matchesSizesOf(kb));
}

// Random changes of every kind the editors make, drawn from small pools of names, codes
// and texts so that repeats (two syndromes of one name, a code twice in a block, one
// text at two dictionary positions) come up often.
class RandomEditor {
  public:
    // A fixed seed gives a fixed sequence of edits, so a failing step can be run again.
    explicit RandomEditor(unsigned seed) : random_(seed) {}

    // The returned text names the edit for the trace. When an edit has nothing to act on it
    // returns a text without changing the tables, and edit still counts that as a revision.
    std::string apply(KnowledgeBase& kb) {
        switch (pick(9)) {
        case 0: {
            Syndrome s;
            s.name = name();
            for (int n = pick(5); n > 0; --n) {
                s.findings.push_back(finding());
            }
            // Any of count + 1 places, the end included, can take the new syndrome.
            const auto at = kb.syndromes.begin() + pick(kb.syndromeCount() + 1);
            kb.syndromes.insert(at, std::move(s));
            return "add syndrome";
        }
        case 1:
            if (kb.syndromes.empty()) {
                return "nothing to remove";
            }
            kb.syndromes.erase(kb.syndromes.begin() + pick(kb.syndromeCount()));
            return "remove syndrome";
        case 2:
            if (kb.syndromes.empty()) {
                return "no syndrome to rename";
            }
            kb.syndromes[pick(kb.syndromeCount())].name = name();
            return "rename syndrome";
        case 3: {
            if (kb.syndromes.empty()) {
                return "no syndrome for a finding";
            }
            auto& findings = kb.syndromes[pick(kb.syndromeCount())].findings;
            findings.insert(findings.begin() + pick(static_cast<int>(findings.size()) + 1),
                            finding());
            return "add finding";
        }
        case 4: {
            if (kb.syndromes.empty()) {
                return "no syndrome to lose a finding";
            }
            auto& findings = kb.syndromes[pick(kb.syndromeCount())].findings;
            if (findings.empty()) {
                return "no finding to remove";
            }
            findings.erase(findings.begin() + pick(static_cast<int>(findings.size())));
            return "remove finding";
        }
        case 5: {
            if (kb.syndromes.empty()) {
                return "no syndrome to change a finding of";
            }
            auto& findings = kb.syndromes[pick(kb.syndromeCount())].findings;
            if (findings.empty()) {
                return "no finding to change";
            }
            SyndromeFinding& f = findings[pick(static_cast<int>(findings.size()))];
            // The percent is drawn from 0 to 99 and the value from 0 to 9; half the time the code
            // changes too, which moves the finding between occurrence lists.
            f.percent = static_cast<std::int16_t>(pick(100));
            f.value = static_cast<std::int16_t>(pick(10));
            if (pick(2) == 0) {
                f.code = code();
            }
            return "change finding";
        }
        case 6:
            // A new entry may repeat a code or a text already in the dictionary, or come before
            // the closing entry.
            kb.dictionary.insert(kb.dictionary.begin() + pick(dictionarySize(kb) + 1),
                                 {code(), text()});
            return "add dictionary entry";
        case 7:
            if (kb.dictionary.empty()) {
                return "no dictionary entry to remove";
            }
            kb.dictionary.erase(kb.dictionary.begin() + pick(dictionarySize(kb)));
            return "remove dictionary entry";
        default:
            if (kb.dictionary.empty()) {
                return "no dictionary entry to edit";
            }
            kb.dictionary[pick(dictionarySize(kb))].text = text();
            return "edit dictionary text";
        }
    }

    // The pools the draws come from.
    std::string name() {
        // The pools hold names and texts that the format checks refuse, such as "Gamma*" and
        // "@Cataract", plus "Alpha" and "alpha", which differ only in case, so the indexes are
        // tested on them too.
        static const char* const kNames[] = {"Marfan", "Usher",    "Alpha", "Beta",
                                             "Gamma*", "Stickler", "alpha"};
        return kNames[pick(static_cast<int>(std::size(kNames)))];
    }
    FindingCode code() {
        // -9, -1 and -3 come from the same pool as ordinary codes, so marker codes can land in
        // blocks and at any dictionary position.
        static const FindingCode kCodes[] = {100001, 100002, 110001, 110002, 400001,
                                             400002, -9,     -1,     -3};
        return kCodes[pick(static_cast<int>(std::size(kCodes)))];
    }
    std::string text() {
        static const char* const kTexts[] = {"Cataract",      "Cornea",    "END",
                                             "Short stature", "@Cataract", "Megalocornea!"};
        return kTexts[pick(static_cast<int>(std::size(kTexts)))];
    }
    SyndromeFinding finding() {
        return {code(), static_cast<std::int16_t>(pick(100)), static_cast<std::int16_t>(pick(10))};
    }

  private:
    static int dictionarySize(const KnowledgeBase& kb) {
        return static_cast<int>(kb.dictionary.size());
    }
    // Draws from 0 to count - 1. A count of 0 is treated as 1 and gives 0, which serves for the
    // single insertion place in an empty list; every other draw on an empty list is guarded by its
    // caller.
    int pick(int count) {
        return std::uniform_int_distribution<int>(0, std::max(count, 1) - 1)(random_);
    }

    std::mt19937 random_;
};

// Random narrow edits through the store's declaring variants, one of every kind, with
// the first and last rows and positions drawn often and names, codes and texts from the
// same small pools (so renames move syndromes in name order, names repeat and a code
// stands twice in a block).
class RandomNarrowEditor {
  public:
    // The pools get seed + 1, so drawing a name or code does not take numbers from the stream that
    // picks the edits.
    explicit RandomNarrowEditor(unsigned seed) : random_(seed), pools_(seed + 1) {}

    // The count and the number of entries are read before the change, and every case either
    // changes the tables once or makes an empty edit, so each call is one revision.
    std::string apply(KnowledgeBaseStore& store) {
        const KnowledgeBase& kb = store.kb();
        const int count = kb.syndromeCount();
        const int entries = static_cast<int>(kb.dictionary.size());
        switch (pick(11)) {
        case 0: {
            Syndrome s;
            s.name = name();
            for (int n = pick(5); n > 0; --n) {
                s.findings.push_back(finding());
            }
            if (!s.findings.empty() && pick(2) == 0) {
                s.findings.push_back(s.findings.front()); // one code twice
            }
            // Rows here count from 1, and count + 1 is the place after the last syndrome.
            const int row = place(count + 1);
            store.insertSyndrome(row, std::move(s));
            return "insert syndrome at " + std::to_string(row);
        }
        case 1: {
            if (count == 0) {
                return store.edit([](KnowledgeBase&) { return "nothing to remove"; });
            }
            const int row = place(count);
            store.removeSyndrome(row);
            return "remove syndrome " + std::to_string(row);
        }
        case 2: {
            if (count == 0) {
                return store.edit([](KnowledgeBase&) { return "nothing to rename"; });
            }
            const int row = place(count);
            // A rename in place can leave the syndromes out of name order; editSyndrome must still
            // keep the name index right.
            store.editSyndrome(row, [&](Syndrome& s) { s.name = name(); });
            return "rename syndrome " + std::to_string(row) + " in place";
        }
        case 3: {
            if (count == 0) {
                return store.edit([](KnowledgeBase&) { return "nothing to move"; });
            }
            const int from = place(count);
            // The lambda takes the syndrome out, renames it and puts it back at a drawn row;
            // moveSyndrome returns the row the lambda gives.
            const int to = store.moveSyndrome(from, [&](KnowledgeBase& edited) {
                // syndrome() counts from 1 while erase and insert use from - 1 and at - 1 as
                // offsets from begin().
                Syndrome s = std::move(edited.syndrome(from));
                edited.syndromes.erase(edited.syndromes.begin() + (from - 1));
                s.name = name();
                const int at = place(edited.syndromeCount() + 1);
                edited.syndromes.insert(edited.syndromes.begin() + (at - 1), std::move(s));
                return at;
            });
            return "move syndrome " + std::to_string(from) + " to " + std::to_string(to);
        }
        case 4: {
            if (count == 0) {
                return store.edit([](KnowledgeBase&) { return "no block to change"; });
            }
            const int row = place(count);
            // editSyndrome passes on what the lambda returns, here changeBlock's description.
            return store.editSyndrome(row, [&](Syndrome& s) { return changeBlock(s.findings); }) +
                   " in syndrome " + std::to_string(row);
        }
        case 5: {
            const int position = place(entries + 1);
            // The order matters: an insertion is declared after it is made, at the position it now
            // has, while removals and changes are declared before the tables change.
            store.editDeclared([&](KnowledgeBase& edited, EditFootprint& footprint) {
                edited.dictionary.insert(edited.dictionary.begin() + (position - 1),
                                         {code(), text()});
                footprint.insertedDictionaryEntry(position);
            });
            return "insert dictionary entry at " + std::to_string(position);
        }
        case 6: {
            if (entries == 0) {
                return store.edit([](KnowledgeBase&) { return "no entry to remove"; });
            }
            const int position = place(entries);
            store.editDeclared([&](KnowledgeBase& edited, EditFootprint& footprint) {
                footprint.willRemoveDictionaryEntry(position);
                edited.dictionary.erase(edited.dictionary.begin() + (position - 1));
            });
            return "remove dictionary entry " + std::to_string(position);
        }
        case 7: {
            if (entries == 0) {
                return store.edit([](KnowledgeBase&) { return "no entry to change"; });
            }
            const int position = place(entries);
            store.editDeclared([&](KnowledgeBase& edited, EditFootprint& footprint) {
                footprint.willChangeDictionaryEntry(position);
                Finding& entry = edited.dictionary[static_cast<std::size_t>(position - 1)];
                entry.text = text();
                if (pick(2) == 0) {
                    entry.code = code();
                }
            });
            return "change dictionary entry " + std::to_string(position);
        }
        case 8: {
            // A code taken out of the dictionary and out of every block that holds it.
            if (entries == 0) {
                return store.edit([](KnowledgeBase&) { return "no entry to delete"; });
            }
            const int position = place(entries);
            // The code is read before the edit, because the dictionary entry is gone once the
            // change runs.
            const FindingCode gone = kb.dictionary[static_cast<std::size_t>(position - 1)].code;
            store.editDeclared([&](KnowledgeBase& edited, EditFootprint& footprint) {
                footprint.willRemoveDictionaryEntry(position);
                edited.dictionary.erase(edited.dictionary.begin() + (position - 1));
                for (int row = 1; row <= edited.syndromeCount(); ++row) {
                    auto& findings = edited.syndrome(row).findings;
                    // Only rows that hold the code are declared as changed, so the footprint stays
                    // as narrow as the change.
                    if (std::any_of(findings.begin(), findings.end(),
                                    [&](const SyndromeFinding& f) { return f.code == gone; })) {
                        footprint.willChangeSyndrome(row);
                        std::erase_if(findings,
                                      [&](const SyndromeFinding& f) { return f.code == gone; });
                    }
                }
            });
            return "delete code " + std::to_string(gone) + " everywhere";
        }
        case 9:
            // Several inserts, removals, changes and new entries in one declared edit count as one
            // revision.
            return store.editDeclared([&](KnowledgeBase& edited, EditFootprint& footprint) {
                return steps(edited, footprint);
            });
        default: {
            if (count == 0) {
                return store.edit([](KnowledgeBase&) { return "no syndrome for a number"; });
            }
            const int row = place(count);
            // The number is drawn from 0 to 999998.
            store.editSyndrome(row, [&](Syndrome& s) { s.mim = pick(999999); });
            return "change the number of syndrome " + std::to_string(row);
        }
        }
    }

  private:
    // Several steps in one edit: each later one counts rows as the earlier ones left them.
    std::string steps(KnowledgeBase& kb, EditFootprint& footprint) {
        std::string done = "steps:";
        for (int n = 1 + pick(4); n > 0; --n) {
            const int count = kb.syndromeCount();
            switch (pick(4)) {
            case 0: {
                const int row = place(count + 1);
                Syndrome s;
                s.name = name();
                // Two findings are drawn independently, so the new block can hold one code twice.
                s.findings = {finding(), finding()};
                kb.syndromes.insert(kb.syndromes.begin() + (row - 1), std::move(s));
                footprint.insertedSyndrome(row);
                done += " insert " + std::to_string(row);
                break;
            }
            case 1:
                if (count > 0) {
                    const int row = place(count);
                    footprint.willRemoveSyndrome(row);
                    kb.syndromes.erase(kb.syndromes.begin() + (row - 1));
                    done += " remove " + std::to_string(row);
                }
                break;
            case 2:
                if (count > 0) {
                    const int row = place(count);
                    // The change is declared before both the block and the name change.
                    footprint.willChangeSyndrome(row);
                    done +=
                        " " + changeBlock(kb.syndrome(row).findings) + " " + std::to_string(row);
                    kb.syndrome(row).name = name();
                }
                break;
            default: {
                const int position = place(static_cast<int>(kb.dictionary.size()) + 1);
                kb.dictionary.insert(kb.dictionary.begin() + (position - 1), {code(), text()});
                footprint.insertedDictionaryEntry(position);
                done += " entry " + std::to_string(position);
                break;
            }
            }
        }
        return done;
    }

    std::string changeBlock(std::vector<SyndromeFinding>& findings) {
        const int size = static_cast<int>(findings.size());
        switch (pick(3)) {
        case 0:
            // Half the time, when the block has findings, the inserted one is a copy of an
            // existing finding, which puts its code twice in the block.
            findings.insert(findings.begin() + pick(size + 1),
                            size > 0 && pick(2) == 0 ? findings[pick(size)] : finding());
            return "add finding";
        case 1:
            if (size > 0) {
                findings.erase(findings.begin() + pick(size));
            }
            return "remove finding";
        default:
            if (size > 0) {
                SyndromeFinding& f = findings[pick(size)];
                f.percent = static_cast<std::int16_t>(pick(100));
                if (pick(2) == 0) {
                    f.code = code();
                }
            }
            return "change finding";
        }
    }

    // The first or the last of `count` places half the time, any other the rest.
    int place(int count) {
        // A quarter of the draws give 1, a quarter give the last place and the rest are uniform
        // over all places. Any count below 1 gives 1, so callers guard row-based edits when count
        // is 0.
        switch (pick(4)) {
        case 0:
            return 1;
        case 1:
            return std::max(count, 1);
        default:
            return 1 + pick(count);
        }
    }
    int pick(int count) {
        return std::uniform_int_distribution<int>(0, std::max(count, 1) - 1)(random_);
    }
    std::string name() { return pools_.name(); }
    FindingCode code() { return pools_.code(); }
    std::string text() { return pools_.text(); }
    SyndromeFinding finding() { return pools_.finding(); }

    std::mt19937 random_;
    RandomEditor pools_;
};

// Every step must raise the revision by exactly one, including empty edits, and the indexes are
// compared in full after each of the 400 steps of every seed.
TEST(KnowledgeBaseStore, NarrowEditsLeaveIndexesEqualToAFullRebuild) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 20261213u}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        KnowledgeBaseStore store(test::diagnosisFixture());
        RandomNarrowEditor editor(seed);
        for (int step = 0; step < 400; ++step) {
            const std::uint64_t before = store.revision();
            const std::string what = editor.apply(store);
            ASSERT_EQ(store.revision(), before + 1) << what;
            expectIndexesMatchAFreshBuild(
                store, (::testing::Message() << "step " << step << ": " << what).GetString());
        }
    }
}

// The editors' actions declare what they touch; each, then each again on the tables it
// left (a second syndrome added, a moved one moved back), keeps the indexes whole.
TEST(KnowledgeBaseStore, EditingActionsLeaveIndexesEqualToAFullRebuild) {
    using Action = std::function<EditOutcome(KnowledgeBaseStore&, EditingState&)>;
    // The dictionary actions share this state, so the second round of each follows the first.
    DictionaryEditState dictionaryState;
    const auto lastRow = [](const KnowledgeBaseStore& s) { return s.kb().syndromeCount(); };
    const auto lastRowWithFindings = [](const KnowledgeBaseStore& s) {
        int row = s.kb().syndromeCount();
        // Stops at row 1 even when every block is empty, so the delete action below relies on the
        // fixture having a block with findings.
        while (row > 1 && s.kb().syndrome(row).findings.empty()) {
            --row;
        }
        return row;
    };
    const auto addPicks = [](KnowledgeBaseStore& s, EditingState& e, int row,
                             std::vector<FindingCode> codes) {
        // The picked slots are cleared to kPickedFindingSlots empty entries, then the given codes
        // are written into the slots counted by pickedCount.
        e.pickedFindings.assign(kPickedFindingSlots, PickedFinding{});
        for (const FindingCode code : codes) {
            e.pickedFindings[static_cast<std::size_t>(e.pickedCount++)] = {"", code};
        }
        return addPickedFindings(s, e, row);
    };
    const std::vector<std::pair<std::string, Action>> actions = {
        {"add a syndrome at the first row",
         [](auto& s, auto& e) { return addSyndrome(s, e, "Aarskog", 100100); }},
        {"add a syndrome at the last row",
         [](auto& s, auto& e) { return addSyndrome(s, e, "Zz last", 100200); }},
        {"rename the first syndrome in place",
         [](auto& s, auto& e) { return renameSyndrome(s, e, 1, "Aase", true); }},
        {"rename the first syndrome to the end of the list",
         [](auto& s, auto& e) { return renameSyndrome(s, e, 1, "Zzz moved", true); }},
        {"rename the last syndrome to the start of the list",
         [&](auto& s, auto& e) { return renameSyndrome(s, e, lastRow(s), "Aaa moved", true); }},
        {"rename one to the name order of its neighbour",
         [](auto& s, auto& e) { return renameSyndrome(s, e, 3, "MARFAN", true); }},
        {"change a syndrome's number",
         [](auto& s, auto& e) { return changeSyndromeMim(s, e, 2, 154700); }},
        {"delete a finding of the last syndrome that has one",
         [&](auto& s, auto& e) {
             const int row = lastRowWithFindings(s);
             return deleteSyndromeFinding(s, e, row, s.kb().syndrome(row).findings.back().code);
         }},
        {"add picked findings to the first syndrome",
         [&](auto& s, auto& e) {
             return addPicks(s, e, 1, {100003, 400003});
         }},
        {"add picked findings to an empty block",
         [&](auto& s, auto& e) {
             // The fixture must hold a syndrome named Zellweger whose block starts empty.
             return addPicks(s, e, s.index().syndromeRow("Zellweger"), {110001, 100001});
         }},
        {"change a finding's percent",
         [&](auto& s, auto& e) {
             const int row = lastRowWithFindings(s);
             const auto lines = findingLines(s, row, FindingsFilter::Both, true);
             // value() throws if the first finding line offers no edit, which would end this test
             // with an exception.
             const auto pending = beginFindingEdit(lines.front()).pending.value();
             // The percent alternates between 33 and 34, so each round changes it.
             return applyFindingEdit(s, e, row, pending, pending.percentText == "33" ? "34" : "33",
                                     pending.valueText, {});
         }},
        {"add a finding to the dictionary",
         [&](auto& s, auto& e) {
             return commitDictionaryEntry(s, e, dictionaryState, 0, "Cornea", "Corneal ulcer",
                                          DictionaryEntryMode::New, std::nullopt)
                 .outcome;
         }},
        {"correct a dictionary text to one another entry has",
         [&](auto& s, auto& e) {
             return commitDictionaryEntry(s, e, dictionaryState, 0, "Lens", "Lens opacity",
                                          DictionaryEntryMode::Edit, FindingCode{110001})
                 .outcome;
         }},
        {"delete a finding most syndromes have",
         [&](auto& s, auto& e) { return deleteDictionaryFinding(s, e, dictionaryState, 110002); }},
        {"delete a finding from the first dictionary place",
         [&](auto& s, auto& e) {
             return deleteDictionaryFinding(s, e, dictionaryState, s.kb().dictionary.front().code);
         }},
    };
    KnowledgeBaseStore store(test::diagnosisFixture());
    EditingState editing;
    for (const auto& [what, action] : actions) {
        for (const char* round : {" (first)", " (again)"}) {
            const std::uint64_t before = store.revision();
            const EditOutcome outcome = action(store, editing);
            // An action counts as applied only when its outcome says so; a refusal must leave the
            // revision unchanged.
            const bool applied = outcome.applied();
            // A second round may be refused (a name now taken, a code gone): no revision.
            ASSERT_TRUE(applied || std::string(round) == " (again)") << what;
            ASSERT_EQ(store.revision(), before + (applied ? 1 : 0)) << what << round;
            expectIndexesMatchAFreshBuild(store, what + round);
        }
    }
}

// Where a narrow edit cannot be trusted, or would cost more than a rebuild, the store
// rebuilds: the indexes are right either way and one revision is counted.
TEST(KnowledgeBaseStore, NarrowEditsFallBackToARebuildWhenTheyMust) {
    // Each of the 150 added syndromes holds code 110001, so the cases below declare many rows or
    // many insertions at once.
    KnowledgeBase many = test::diagnosisFixture();
    for (int k = 0; k < 150; ++k) {
        many.syndromes.push_back(
            test::makeSyndrome("Generated " + std::to_string(1000 + k), {{110001, 10, 1}}));
    }
    struct Case {
        const char* what;
        std::function<void(KnowledgeBaseStore&)> edit;
    };
    // Each case either declares something other than what it does, declares everything, or
    // declares more than a narrow update pays for; the store must still end with correct indexes
    // and one revision.
    const std::vector<Case> cases = {
        {"an insertion declared but not made",
         [](KnowledgeBaseStore& s) {
             s.editDeclared([](KnowledgeBase&, EditFootprint& f) { f.insertedSyndrome(1); });
         }},
        {"a removal made but not declared",
         [](KnowledgeBaseStore& s) {
             s.editDeclared([](KnowledgeBase& kb, EditFootprint&) { kb.syndromes.pop_back(); });
         }},
        {"a row declared out of range",
         [](KnowledgeBaseStore& s) {
             s.editDeclared([](KnowledgeBase& kb, EditFootprint& f) {
                 f.willChangeSyndrome(kb.syndromeCount() + 1);
                 kb.syndromes.front().name = "Renamed";
             });
         }},
        {"a change that declares everything",
         [](KnowledgeBaseStore& s) {
             s.editDeclared([](KnowledgeBase& kb, EditFootprint& f) {
                 f.touchesEverything();
                 kb.dictionary.clear();
             });
         }},
        {"a code taken out of every block",
         [](KnowledgeBaseStore& s) {
             s.editDeclared([](KnowledgeBase& kb, EditFootprint& f) {
                 for (int row = 1; row <= kb.syndromeCount(); ++row) {
                     f.willChangeSyndrome(row);
                     std::erase_if(kb.syndrome(row).findings,
                                   [](const SyndromeFinding& x) { return x.code == 110001; });
                 }
             });
         }},
        {"more insertions than pay",
         [](KnowledgeBaseStore& s) {
             s.editDeclared([](KnowledgeBase& kb, EditFootprint& f) {
                 for (int k = 0; k < 40; ++k) {
                     kb.syndromes.insert(kb.syndromes.begin() + k,
                                         test::makeSyndrome("New " + std::to_string(k), {}));
                     f.insertedSyndrome(k + 1);
                 }
             });
         }},
    };
    for (const Case& c : cases) {
        // Each case starts from its own copy of many, so one case's change cannot affect the next.
        KnowledgeBaseStore store(many);
        const std::uint64_t before = store.revision();
        c.edit(store);
        EXPECT_EQ(store.revision(), before + 1) << c.what;
        expectIndexesMatchAFreshBuild(store, c.what);
    }
}

TEST(KnowledgeBaseStore, ANarrowChangeThatThrowsHalfwayLeavesEveryIndexRebuilt) {
    KnowledgeBaseStore store(test::diagnosisFixture());
    const std::uint64_t before = store.revision();
    // The removal is declared, then a syndrome is dropped that was not.
    EXPECT_THROW(store.editDeclared([](KnowledgeBase& kb, EditFootprint& f) {
        f.willRemoveSyndrome(1);
        kb.syndromes.erase(kb.syndromes.begin());
        kb.syndromes.pop_back();
        throw std::runtime_error("refused halfway");
    }),
                 std::runtime_error);
    EXPECT_EQ(store.revision(), before + 1);
    expectIndexesMatchAFreshBuild(store, "after the throw");
    // A row past the end, or row 0, throws std::out_of_range before anything changes, so the
    // revision stays where the earlier throw left it.
    EXPECT_THROW(store.removeSyndrome(store.kb().syndromeCount() + 1), std::out_of_range);
    EXPECT_THROW(store.insertSyndrome(0, Syndrome{}), std::out_of_range);
    EXPECT_EQ(store.revision(), before + 1) << "a refused row changes nothing";
}

TEST(KnowledgeBaseStore, IndexesMatchAFreshBuildAfterEveryRandomEdit) {
    for (const unsigned seed : {1u, 2u, 3u, 20261213u}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        KnowledgeBaseStore store(test::diagnosisFixture());
        expectIndexesMatchAFreshBuild(store, "start");
        RandomEditor editor(seed);
        for (int step = 0; step < 300; ++step) {
            const std::uint64_t before = store.revision();
            const std::string what =
                store.edit([&](KnowledgeBase& kb) { return editor.apply(kb); });
            ASSERT_EQ(store.revision(), before + 1);
            expectIndexesMatchAFreshBuild(
                store, (::testing::Message() << "step " << step << ": " << what).GetString());
        }
    }
}

TEST(KnowledgeBaseStore, AChangeThatThrowsHalfwayStillLeavesTheIndexesInStep) {
    KnowledgeBaseStore store(test::diagnosisFixture());
    const std::uint64_t before = store.revision();
    EXPECT_THROW(store.edit([](KnowledgeBase& kb) {
        kb.syndromes.erase(kb.syndromes.begin());
        kb.dictionary.push_back({100001, "Corneal clouding"});
        throw std::runtime_error("refused halfway");
    }),
                 std::runtime_error);
    // The tables keep what was done before the throw, and the indexes follow them.
    EXPECT_EQ(store.kb().syndromeCount(), test::diagnosisFixture().syndromeCount() - 1);
    EXPECT_EQ(store.revision(), before + 1);
    EXPECT_TRUE(store.hasUnsavedChanges());
    expectIndexesMatchAFreshBuild(store, "after the throw");
}

TEST(KnowledgeBaseStore, EditReturnsWhatTheChangeReturns) {
    KnowledgeBaseStore store(test::diagnosisFixture());
    // edit returns the lambda's value, here the count after the removal.
    const int count = store.edit([](KnowledgeBase& kb) {
        kb.syndromes.pop_back();
        return kb.syndromeCount();
    });
    EXPECT_EQ(count, store.kb().syndromeCount());
    const std::string& name =
        store.edit([](KnowledgeBase& kb) -> std::string& { return kb.syndromes.front().name; });
    // The same address shows that a returned reference points into the store's tables, not into a
    // copy.
    EXPECT_EQ(&name, &store.kb().syndromes.front().name);
}

TEST(KnowledgeBaseStore, UnsavedChangesFollowEditsSavesAndReplacement) {
    KnowledgeBaseStore store;
    EXPECT_FALSE(store.hasUnsavedChanges()) << "an empty store has nothing to save";

    store.replace(test::diagnosisFixture());
    EXPECT_FALSE(store.hasUnsavedChanges()) << "freshly loaded tables count as saved";
    expectIndexesMatchAFreshBuild(store, "after replace");

    // Every revision seen is recorded, so the checks at the end can test that each one was new.
    std::vector<std::uint64_t> revisions{store.revision()};
    store.edit([](KnowledgeBase& kb) { kb.syndromes.front().name = "Renamed"; });
    revisions.push_back(store.revision());
    EXPECT_TRUE(store.hasUnsavedChanges());
    // The rename at row 1 is visible through the index right after the edit.
    EXPECT_EQ(store.index().syndromeRow("Renamed"), 1);

    store.markSaved();
    EXPECT_FALSE(store.hasUnsavedChanges());
    store.markSaved();
    EXPECT_FALSE(store.hasUnsavedChanges()) << "saving twice changes nothing";

    // An edit that leaves the tables as they were still counts: the store does not
    // compare tables, and a saved file is at worst written once more.
    store.edit([](KnowledgeBase&) {});
    revisions.push_back(store.revision());
    EXPECT_TRUE(store.hasUnsavedChanges());

    store.edit([](KnowledgeBase& kb) { kb.dictionary.pop_back(); });
    revisions.push_back(store.revision());
    store.markSaved();
    store.edit([](KnowledgeBase& kb) { kb.dictionary.push_back({-3, "END"}); });
    revisions.push_back(store.revision());
    EXPECT_TRUE(store.hasUnsavedChanges()) << "a change after the save is unsaved again";

    // replace gives a new revision, drops the unsaved flag and brings back tables equal to the
    // fixture.
    store.replace(test::diagnosisFixture());
    revisions.push_back(store.revision());
    EXPECT_FALSE(store.hasUnsavedChanges()) << "reloading drops the unsaved changes";
    EXPECT_EQ(store.kb(), test::diagnosisFixture());

    // Together, sorted order and no equal neighbours mean the revisions strictly increase.
    EXPECT_TRUE(std::is_sorted(revisions.begin(), revisions.end()));
    EXPECT_EQ(std::adjacent_find(revisions.begin(), revisions.end()), revisions.end())
        << "every change and every replacement is a new revision";
}

TEST(KnowledgeBaseStore, ACheckpointBringsBackTheTablesAndWhetherTheyWereSaved) {
    KnowledgeBaseStore store(test::diagnosisFixture());
    // With no checkpoint held, restoreCheckpoint returns false and changes nothing.
    EXPECT_FALSE(store.restoreCheckpoint()) << "no checkpoint held";

    // Taken on saved tables: going back leaves nothing to save.
    store.takeCheckpoint();
    store.edit([](KnowledgeBase& kb) { kb.syndromes.front().weightTotal += 30; });
    store.edit([](KnowledgeBase& kb) { kb.dictionary.pop_back(); });
    const std::uint64_t beforeRestore = store.revision();
    // A restore brings back the tables and the saved flag of the moment the checkpoint was taken,
    // counts as a new revision and uses up the checkpoint.
    EXPECT_TRUE(store.restoreCheckpoint());
    EXPECT_EQ(store.kb(), test::diagnosisFixture());
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_GT(store.revision(), beforeRestore) << "going back is a new revision";
    EXPECT_FALSE(store.hasCheckpoint());
    expectIndexesMatchAFreshBuild(store, "after going back");

    // Taken on unsaved tables: going back keeps them unsaved.
    store.edit([](KnowledgeBase& kb) { kb.syndromes.front().mim = 123456; });
    const KnowledgeBase unsaved = store.kb();
    store.takeCheckpoint();
    store.edit([](KnowledgeBase& kb) { kb.syndromes.back().name = "Zz changed"; });
    EXPECT_TRUE(store.restoreCheckpoint());
    EXPECT_EQ(store.kb(), unsaved);
    EXPECT_TRUE(store.hasUnsavedChanges());

    // A save while a checkpoint is held moves it: what was saved stays.
    store.takeCheckpoint();
    store.edit([](KnowledgeBase& kb) { kb.syndromes.front().mim = 654321; });
    // markSaved while a checkpoint is held moves the checkpoint to the saved tables, so the
    // restore below returns to the mim 654321 version, marked saved.
    store.markSaved();
    const KnowledgeBase saved = store.kb();
    store.edit([](KnowledgeBase& kb) { kb.syndromes.front().mim = 111111; });
    EXPECT_TRUE(store.restoreCheckpoint());
    EXPECT_EQ(store.kb(), saved);
    EXPECT_FALSE(store.hasUnsavedChanges());

    // Reloading lets a checkpoint go.
    store.takeCheckpoint();
    // replace drops any checkpoint, so a later restore has nothing to return to.
    store.replace(test::diagnosisFixture());
    EXPECT_FALSE(store.hasCheckpoint());
}

} // namespace
} // namespace velm
