#include "kb/knowledge_base_store.h"

#include "diagnosis/diag_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace velm {
namespace {

std::vector<int> positions(std::span<const int> span) {
    return {span.begin(), span.end()};
}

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
    const KnowledgeBase& kb = store.kb();
    for (int row = 1; row <= kb.syndromeCount(); ++row) {
        const Syndrome& s = kb.syndrome(row);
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
        if (codes.insert(code).second) {
            ASSERT_EQ(store.index().dictionaryPosition(code), static_cast<int>(d) + 1) << code;
        }
    }
    for (const Syndrome& s : kb.syndromes) {
        for (const SyndromeFinding& f : s.findings) {
            codes.insert(f.code);
        }
    }
    for (const FindingCode code : codes) {
        std::vector<std::tuple<int, int, int>> walked;
        for (int row = 1; row <= kb.syndromeCount(); ++row) {
            for (const SyndromeFinding& f : kb.syndrome(row).findings) {
                if (f.code == code) {
                    walked.emplace_back(row, f.percent, f.value);
                }
            }
        }
        ASSERT_EQ(occurrenceRows(store.occurrences().occurrences(code)), walked) << code;
    }
}

// Every query of the store's indexes answers as indexes freshly built from the store's
// tables do: for every name, code and text in the tables, and for some that are not.
void expectIndexesMatchAFreshBuild(const KnowledgeBaseStore& store, const std::string& step) {
    SCOPED_TRACE(step);
    const KnowledgeBase& kb = store.kb();
    const KnowledgeBaseIndex freshIndex(kb);
    const FindingOccurrenceIndex freshOccurrences(kb);
    const KnowledgeBaseIndex& index = store.index();
    const FindingOccurrenceIndex& occurrences = store.occurrences();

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
    ASSERT_EQ(occurrences.syndromeCount(), kb.syndromeCount());
    for (int row = 1; row <= kb.syndromeCount(); ++row) {
        ASSERT_EQ(occurrences.nameId(row), freshOccurrences.nameId(row)) << row;
    }
    ASSERT_TRUE(occurrences.matchesSizesOf(kb));
}

// Random changes of every kind the editors make, drawn from small pools of names, codes
// and texts so that repeats (two syndromes of one name, a code twice in a block, one
// text at two dictionary positions) come up often.
class RandomEditor {
  public:
    explicit RandomEditor(unsigned seed) : random_(seed) {}

    std::string apply(KnowledgeBase& kb) {
        switch (pick(9)) {
        case 0: {
            Syndrome s;
            s.name = name();
            for (int n = pick(5); n > 0; --n) {
                s.findings.push_back(finding());
            }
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
            f.percent = static_cast<std::int16_t>(pick(100));
            f.value = static_cast<std::int16_t>(pick(10));
            if (pick(2) == 0) {
                f.code = code();
            }
            return "change finding";
        }
        case 6:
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

  private:
    static int dictionarySize(const KnowledgeBase& kb) {
        return static_cast<int>(kb.dictionary.size());
    }
    int pick(int count) {
        return std::uniform_int_distribution<int>(0, std::max(count, 1) - 1)(random_);
    }
    std::string name() {
        static const char* const kNames[] = {"Marfan", "Usher",    "Alpha", "Beta",
                                             "Gamma*", "Stickler", "alpha"};
        return kNames[pick(static_cast<int>(std::size(kNames)))];
    }
    FindingCode code() {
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

    std::mt19937 random_;
};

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
    const int count = store.edit([](KnowledgeBase& kb) {
        kb.syndromes.pop_back();
        return kb.syndromeCount();
    });
    EXPECT_EQ(count, store.kb().syndromeCount());
    const std::string& name =
        store.edit([](KnowledgeBase& kb) -> std::string& { return kb.syndromes.front().name; });
    EXPECT_EQ(&name, &store.kb().syndromes.front().name);
}

TEST(KnowledgeBaseStore, UnsavedChangesFollowEditsSavesAndReplacement) {
    KnowledgeBaseStore store;
    EXPECT_FALSE(store.hasUnsavedChanges()) << "an empty store has nothing to save";

    store.replace(test::diagnosisFixture());
    EXPECT_FALSE(store.hasUnsavedChanges()) << "freshly loaded tables count as saved";
    expectIndexesMatchAFreshBuild(store, "after replace");

    std::vector<std::uint64_t> revisions{store.revision()};
    store.edit([](KnowledgeBase& kb) { kb.syndromes.front().name = "Renamed"; });
    revisions.push_back(store.revision());
    EXPECT_TRUE(store.hasUnsavedChanges());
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

    store.replace(test::diagnosisFixture());
    revisions.push_back(store.revision());
    EXPECT_FALSE(store.hasUnsavedChanges()) << "reloading drops the unsaved changes";
    EXPECT_EQ(store.kb(), test::diagnosisFixture());

    EXPECT_TRUE(std::is_sorted(revisions.begin(), revisions.end()));
    EXPECT_EQ(std::adjacent_find(revisions.begin(), revisions.end()), revisions.end())
        << "every change and every replacement is a new revision";
}

TEST(KnowledgeBaseStore, ACheckpointBringsBackTheTablesAndWhetherTheyWereSaved) {
    KnowledgeBaseStore store(test::diagnosisFixture());
    EXPECT_FALSE(store.restoreCheckpoint()) << "no checkpoint held";

    // Taken on saved tables: going back leaves nothing to save.
    store.takeCheckpoint();
    store.edit([](KnowledgeBase& kb) { kb.syndromes.front().weightTotal += 30; });
    store.edit([](KnowledgeBase& kb) { kb.dictionary.pop_back(); });
    const std::uint64_t beforeRestore = store.revision();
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
    store.markSaved();
    const KnowledgeBase saved = store.kb();
    store.edit([](KnowledgeBase& kb) { kb.syndromes.front().mim = 111111; });
    EXPECT_TRUE(store.restoreCheckpoint());
    EXPECT_EQ(store.kb(), saved);
    EXPECT_FALSE(store.hasUnsavedChanges());

    // Reloading lets a checkpoint go.
    store.takeCheckpoint();
    store.replace(test::diagnosisFixture());
    EXPECT_FALSE(store.hasCheckpoint());
}

} // namespace
} // namespace velm
