#include "diagnosis/candidate_search.h"

#include "candidate_search_walk.h"
#include "diag_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

namespace velm {
namespace {

// A prefix and a number as one text (appending keeps GCC's overlap check quiet, which
// misfires on a literal added to a temporary string).
std::string numbered(const char* prefix, unsigned long long number) {
    std::string text(prefix);
    text += std::to_string(number);
    return text;
}

using test::selectTexts;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Strings = std::vector<std::string>;

struct SearchCase {
    const char* name;
    Strings selection;
    Strings expected;
};

class CandidateSearchTest : public ::testing::TestWithParam<SearchCase> {
  protected:
    DiagnosisState searched(void (*search)(DiagnosisState&, const KnowledgeBase&)) {
        DiagnosisState state;
        for (const auto& text : GetParam().selection) {
            state.selected[static_cast<std::size_t>(state.selectionCount++)].text = text;
        }
        search(state, kb_);
        return state;
    }
    const KnowledgeBase kb_ = test::diagnosisFixture();
};

TEST_P(CandidateSearchTest, FindsTheSyndromesHoldingEverySelectedFinding) {
    const FindingOccurrenceIndex index(kb_);
    DiagnosisState state;
    for (const auto& text : GetParam().selection) {
        state.selected[static_cast<std::size_t>(state.selectionCount++)].text = text;
    }
    findCandidates(state, kb_, index);
    EXPECT_EQ(state.workingList, GetParam().expected);

    DiagnosisState walked = searched(findCandidatesByTableWalk);
    EXPECT_EQ(walked.workingList, state.workingList);
    EXPECT_EQ(walked.partialResults, state.partialResults);
    EXPECT_EQ(walked.selected, state.selected);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, CandidateSearchTest,
    ::testing::Values(
        // Results come in syndrome-table order whatever the selection order.
        SearchCase{"TwoFindings", {"Ectopia lentis", "Cataract"}, {"Marfan", "Weill-Marchesani"}},
        SearchCase{
            "TwoFindingsReversed", {"Cataract", "Ectopia lentis"}, {"Marfan", "Weill-Marchesani"}},
        SearchCase{"TwoFindingsOneHolder", {"Cataract", "Corneal clouding"}, {"Stickler"}},
        SearchCase{
            "ThreeFindings", {"Ectopia lentis", "Cataract", "Short stature"}, {"Weill-Marchesani"}},
        SearchCase{"FourFindings",
                   {"Ectopia lentis", "Cataract", "Arachnodactyly", "Aortic dilatation"},
                   {"Marfan"}},
        SearchCase{"NotTogether", {"Corneal clouding", "Short stature"}, {}},
        SearchCase{"ThirdFindingRulesAllOut", {"Cataract", "Ectopia lentis", "Keratoconus"}, {}},
        // A finding no syndrome holds.
        SearchCase{"UnheldFinding", {"Megalocornea!", "Cataract"}, {}},
        // A selected text the dictionary no longer holds rules every syndrome out.
        SearchCase{"DeletedFindingInTheMiddle",
                   {"Cataract", "No longer in the dictionary", "Ectopia lentis"},
                   {}},
        SearchCase{"DeletedFindingFirst", {"No longer in the dictionary", "Cataract"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CandidateSearch, StoresTheCodeOfEachSelectedFinding) {
    const auto kb = test::diagnosisFixture();
    DiagnosisState state;
    selectTexts(state, {"Aortic dilatation", "Cataract", "Ectopia lentis"});
    findCandidates(state, kb, FindingOccurrenceIndex(kb));
    EXPECT_EQ(state.selected[0].code, 410001);
    EXPECT_EQ(state.selected[1].code, 110001);
    EXPECT_EQ(state.selected[2].code, 110002);
    EXPECT_EQ(state.selected[3].code, 0);
    // The middle finding's hits became the partial results; the last one's the result.
    EXPECT_THAT(state.partialResults, ElementsAre("Marfan"));
    EXPECT_THAT(state.workingList, ElementsAre("Marfan"));
}

TEST(CandidateSearch, AStaleWorkingListIsEmptiedFirst) {
    const auto kb = test::diagnosisFixture();
    DiagnosisState state;
    state.workingList = {"Alport", "Stickler"};
    state.partialResults = {"Zellweger"};
    selectTexts(state, {"Corneal clouding", "Short stature"});
    findCandidates(state, kb, FindingOccurrenceIndex(kb));
    EXPECT_THAT(state.workingList, IsEmpty());
}

// Two dictionary entries share the text "X" (one on each side, as the source format
// allows). S1 holds only its first code, S2 only its second, S3 both.
KnowledgeBase sharedTextBase() {
    KnowledgeBase kb;
    kb.dictionary = {{100000, "T"}, {100001, "X"}, {100002, "X"}, {100003, "Y"},
                     {100004, "W"}, {-9, "END"},   {-1, "S"},     {-3, "C"}};
    kb.syndromes.resize(3);
    kb.syndromes[0] = {.name = "S1", .findings = {{100001, 50, 5}, {100003, 50, 5}}};
    kb.syndromes[1] = {.name = "S2", .findings = {{100002, 50, 5}, {100003, 50, 5}}};
    kb.syndromes[2] = {
        .name = "S3",
        .findings = {{100001, 50, 5}, {100002, 50, 5}, {100003, 50, 5}, {100004, 50, 5}}};
    return kb;
}

// A syndrome holding any code of a shared text qualifies, and is named once, in table
// order, wherever the shared text stands in the selection.
TEST(CandidateSearch, NamesASyndromeOnceWhenASelectedTextHasTwoCodes) {
    struct Case {
        Strings selection;
        Strings working;
        Strings partial;
    };
    const Case cases[] = {
        {{"X", "Y"}, {"S1", "S2", "S3"}, {"S1", "S2", "S3"}},
        {{"Y", "X"}, {"S1", "S2", "S3"}, {"S1", "S2", "S3"}},
        {{"Y", "X", "W"}, {"S3"}, {"S1", "S2", "S3"}},
        {{"W", "X", "Y"}, {"S3"}, {"S3"}},
        {{"X", "W"}, {"S3"}, {"S1", "S2", "S3"}},
        // With one selected finding only the partial results are filled.
        {{"X"}, {}, {"S1", "S2", "S3"}},
    };
    const auto kb = sharedTextBase();
    const FindingOccurrenceIndex index(kb);
    for (const auto& c : cases) {
        DiagnosisState state;
        for (const auto& text : c.selection) {
            state.selected[static_cast<std::size_t>(state.selectionCount++)].text = text;
        }
        DiagnosisState walked = state;
        findCandidates(state, kb, index);
        findCandidatesByTableWalk(walked, kb);
        EXPECT_EQ(state.workingList, c.working) << c.selection.front();
        EXPECT_EQ(state.partialResults, c.partial) << c.selection.front();
        EXPECT_EQ(walked.workingList, c.working);
        EXPECT_EQ(walked.partialResults, c.partial);
        const auto slot =
            std::find(c.selection.begin(), c.selection.end(), "X") - c.selection.begin();
        EXPECT_EQ(state.selected[static_cast<std::size_t>(slot)].code, 100002)
            << "the code of the text's last dictionary entry";
    }
}

// The index answers exactly as the table walk on any tables, including repeated codes
// in a block, repeated names and repeated dictionary texts.
TEST(CandidateSearch, IndexAgreesWithTheTableWalkOnRandomTables) {
    std::mt19937 random(20261212);
    for (int round = 0; round < 300; ++round) {
        KnowledgeBase kb;
        const int texts = 3 + static_cast<int>(random() % 5);
        for (int d = 0; d < texts + 2; ++d) {
            kb.dictionary.push_back({100001 + d, numbered("F", random() % texts)});
        }
        const int syndromes = 1 + static_cast<int>(random() % 12);
        for (int s = 0; s < syndromes; ++s) {
            Syndrome syndrome;
            syndrome.name = numbered("S", random() % (syndromes + 2));
            const int findings = static_cast<int>(random() % 6);
            for (int f = 0; f < findings; ++f) {
                syndrome.findings.push_back(
                    {100001 + static_cast<FindingCode>(random() % (texts + 2)), 50, 5});
            }
            kb.syndromes.push_back(std::move(syndrome));
        }
        DiagnosisState state;
        state.selectionCount = static_cast<std::int16_t>(1 + random() % 4);
        for (int k = 0; k < state.selectionCount; ++k) {
            state.selected[static_cast<std::size_t>(k)].text = numbered("F", random() % texts);
        }
        DiagnosisState walked = state;
        findCandidates(state, kb, FindingOccurrenceIndex(kb));
        findCandidatesByTableWalk(walked, kb);
        ASSERT_EQ(state.workingList, walked.workingList) << "round " << round;
        ASSERT_EQ(state.partialResults, walked.partialResults) << "round " << round;
        ASSERT_EQ(state.selected, walked.selected) << "round " << round;
    }
}

TEST(FindSyndsReport, ListsSeveralResultsAndAsksToCompute) {
    DiagnosisState state;
    selectTexts(state, {"Ectopia lentis", "Cataract"});
    state.workingList = {"Marfan", "Weill-Marchesani"};
    const auto report = findSyndsReport(state);
    EXPECT_TRUE(report.found);
    EXPECT_EQ(report.text, "ECTOPIA LENTIS\r\nCATARACT\r\n\r\n"
                           "Are  Found in the following syndromes:\r\n\r\n"
                           " 1  Marfan\r\n 2  Weill-Marchesani\r\n\r\nGo to Compute?");
    EXPECT_STREQ(kExpertSystemTitle, "Expert System (VELM)");
}

TEST(FindSyndsReport, UsesTheSingularForOneResult) {
    DiagnosisState state;
    selectTexts(state, {"Ectopia lentis", "Cataract", "Short stature"});
    state.workingList = {"Weill-Marchesani"};
    EXPECT_EQ(findSyndsReport(state).text, "ECTOPIA LENTIS\r\nCATARACT\r\nSHORT STATURE\r\n\r\n"
                                           "Are  Found in the following syndrome:\r\n\r\n"
                                           " 1  Weill-Marchesani\r\n\r\nGo to Compute?");
}

TEST(FindSyndsReport, NumbersRepeatedNamesAsSeveralResults) {
    DiagnosisState state;
    selectTexts(state, {"Y", "X"});
    state.workingList = {"S3", "S3"};
    EXPECT_EQ(findSyndsReport(state).text,
              "Y\r\nX\r\n\r\nAre  Found in the following syndromes:\r\n\r\n"
              " 1  S3\r\n 2  S3\r\n\r\nGo to Compute?");
}

TEST(FindSyndsReport, SaysWhenTheFindingsAreNotFoundTogether) {
    DiagnosisState state;
    selectTexts(state, {"Corneal clouding", "Short stature", "caf\xe9"});
    const auto report = findSyndsReport(state);
    EXPECT_FALSE(report.found);
    EXPECT_EQ(report.text, "CORNEAL CLOUDING\r\nSHORT STATURE\r\nCAF\xc9\r\n\r\n"
                           "Are  not found together in any one of the syndromes on my list");
}

TEST(PrepareCandidatesForCompute, SearchesAgainAndClearsTheScores) {
    const auto kb = test::diagnosisFixture();
    DiagnosisState state;
    selectTexts(state, {"Ectopia lentis", "Cataract"});
    state.workingList = {"Alport"};
    state.candidates = {{"Alport", 500, 1, 40, true}, {"Marfan", 7, 2, 3, false}};
    prepareCandidatesForCompute(state, kb, FindingOccurrenceIndex(kb));
    EXPECT_THAT(state.workingList, ElementsAre("Marfan", "Weill-Marchesani"));
    EXPECT_THAT(state.candidates, ElementsAre(Candidate{"Marfan", 0, 0, 0, false},
                                              Candidate{"Weill-Marchesani", 0, 0, 0, false}));
}

} // namespace
} // namespace velm
