#include "diagnosis/findings_lists.h"

#include "diag_fixture.h"
#include "kb/topic_lists.h"

#include <gtest/gtest.h>

namespace velm {
namespace {

using Strings = std::vector<std::string>;

struct ListCase {
    const char* name;
    std::int16_t side;
    std::string topic;
    std::string heading;
    std::optional<std::string> label;
    bool visible;
    Strings entries;
};

class FindingsListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(FindingsListTest, ListsTheFindingsOfTheChosenTopic) {
    const auto& c = GetParam();
    const FindingsList list = findingsListFor(test::diagnosisFixture(), c.side, c.topic);
    EXPECT_EQ(list.heading, c.heading);
    EXPECT_EQ(list.kindLabel, c.label);
    EXPECT_EQ(list.listVisible, c.visible);
    EXPECT_EQ(list.entries, c.entries);
}

INSTANTIATE_TEST_SUITE_P(
    Topics, FindingsListTest,
    ::testing::Values(
        // A topic leaves out findings marked with "!" and stops at its "END".
        ListCase{"OcularTopic",
                 kOcularSide,
                 "Cornea",
                 "Cornea",
                 " Ocular Findings List",
                 true,
                 {"Corneal clouding", "Keratoconus"}},
        // The label follows the code of the topic's entry, not the side.
        ListCase{"SystemicTopicFromOcularSide",
                 kOcularSide,
                 "Skeletal",
                 "Skeletal",
                 " Systemic Findings List",
                 true,
                 {"Short stature", "Arachnodactyly"}},
        ListCase{"LastSystemicTopic",
                 kSystemicSide,
                 "cardiac",
                 "cardiac",
                 " Systemic Findings List",
                 true,
                 {"Aortic dilatation"}},
        // "All" keeps "!" findings; the ocular walk also takes the systemic-part text.
        ListCase{"AllOcular",
                 kOcularSide,
                 "All",
                 "All ocular findings listed in the database",
                 " Ocular Findings List",
                 true,
                 {"Corneal clouding", "Keratoconus", "Megalocornea!", "Cataract", "Ectopia lentis",
                  "SYSTEMIC"}},
        ListCase{"AllSystemic",
                 kSystemicSide,
                 "All",
                 "All systemic findings listed in the database",
                 " Systemic Findings List",
                 true,
                 {"Short stature", "Arachnodactyly", "Brachydactyly!", "Aortic dilatation"}},
        ListCase{
            "NoTopic", kOcularSide, "", "No Topics Selected", " Edit Selected Findings", false, {}},
        ListCase{"NoTopicSystemic",
                 kSystemicSide,
                 "",
                 "No Topics Selected",
                 " Edit Selected Findings",
                 false,
                 {}},
        // A typed name that is no dictionary text: empty list, Label1 left as it is.
        ListCase{"UnknownTopic", kOcularSide, "Retina", "Retina", std::nullopt, true, {}},
        // Names compare exactly.
        ListCase{"CaseMatters", kSystemicSide, "Cardiac", "Cardiac", std::nullopt, true, {}},
        // A finding's text typed as a topic lists what follows it up to the topic end.
        ListCase{"FindingTextAsTopic",
                 kOcularSide,
                 "Cataract",
                 "Cataract",
                 " Ocular Findings List",
                 true,
                 {"Ectopia lentis"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AllOcularFindings, LeavesOutASystemicPartEntryReadingEnd) {
    KnowledgeBase kb;
    kb.dictionary = {{100000, "Orbit"}, {100001, "Proptosis"}, {-9, "END"}, {-1, "END"},
                     {400000, "Skin"},  {400001, "Rash"},      {-9, "END"}, {-3, "X"}};
    EXPECT_EQ(findingsListFor(kb, kOcularSide, "All").entries, Strings{"Proptosis"});
    EXPECT_EQ(findingsListFor(kb, kSystemicSide, "All").entries, Strings{"Rash"});
}

TEST(AllOcularFindings, StopsAtTheClosingEntryWhenNoSystemicFindingExists) {
    KnowledgeBase kb;
    kb.dictionary = {{100000, "Orbit"}, {100001, "Proptosis"}, {-9, "END"}, {-3, "CLOSING"}};
    EXPECT_EQ(findingsListFor(kb, kOcularSide, "All").entries, Strings{"Proptosis"});
}

TEST(AllFindings, RecogniseHeadingsOnTheFiveDigitScale) {
    KnowledgeBase kb;
    kb.codeScale = CodeScale::FiveDigit;
    kb.dictionary = {{11000, "Lens"}, {11001, "Cataract"}, {-9, "END"}, {-1, "S"},
                     {41000, "Skin"}, {41001, "Rash"},     {-9, "END"}, {-3, "X"}};
    EXPECT_EQ(findingsListFor(kb, kOcularSide, "All").entries, (Strings{"Cataract", "S"}));
    EXPECT_EQ(findingsListFor(kb, kSystemicSide, "All").entries, Strings{"Rash"});
    EXPECT_EQ(findingsListFor(kb, kOcularSide, "Skin").kindLabel, " Systemic Findings List");
}

TEST(HeadingCodes, AreTopicNumbersFollowedByZeros) {
    const KnowledgeBase six;
    EXPECT_TRUE(isHeadingCode(six, 100000));
    EXPECT_TRUE(isHeadingCode(six, 580000));
    EXPECT_FALSE(isHeadingCode(six, 100001));
    EXPECT_FALSE(isHeadingCode(six, 210008));
    EXPECT_FALSE(isHeadingCode(six, 0));
    EXPECT_FALSE(isHeadingCode(six, -9));
    EXPECT_EQ(systemicBoundary(six), 400000);
    KnowledgeBase five;
    five.codeScale = CodeScale::FiveDigit;
    EXPECT_TRUE(isHeadingCode(five, 21000));
    EXPECT_FALSE(isHeadingCode(five, 21001));
    EXPECT_EQ(systemicBoundary(five), 40000);
}

} // namespace
} // namespace velm
