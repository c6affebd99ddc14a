#include "kb/topic_lists.h"

#include "diag_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velm {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Strings = std::vector<std::string>;

struct TopicCase {
    const char* name;
    std::vector<Finding> dictionary;
    Strings ocular;
    Strings systemic;
};

class TopicListsTest : public ::testing::TestWithParam<TopicCase> {};

TEST_P(TopicListsTest, ListsTheHeadingsOfEachSide) {
    KnowledgeBase kb;
    kb.dictionary = GetParam().dictionary;
    EXPECT_EQ(ocularTopics(kb), GetParam().ocular);
    EXPECT_EQ(systemicTopics(kb), GetParam().systemic);
    EXPECT_EQ(topicsOfSide(kb, kOcularSide), GetParam().ocular);
    EXPECT_EQ(topicsOfSide(kb, kSystemicSide), GetParam().systemic);
}

INSTANTIATE_TEST_SUITE_P(
    Dictionaries, TopicListsTest,
    ::testing::Values(
        // Entry 1 has no topic end before it and is still the first ocular topic; the
        // ocular list stops at the end followed by -1, the systemic one at -3.
        TopicCase{"Fixture",
                  test::diagnosisFixture().dictionary,
                  {"Cornea", "Lens"},
                  {"Skeletal", "cardiac"}},
        TopicCase{"OneTopicPerSide",
                  {{100000, "Orbit"},
                   {100001, "Proptosis"},
                   {-9, "END"},
                   {-1, "SYS"},
                   {400000, "Skin"},
                   {400001, "Rash"},
                   {-9, "END"},
                   {-3, "X"}},
                  {"Orbit"},
                  {"Skin"}},
        // Without a systemic-part entry the systemic list is empty and the ocular list
        // does not take the closing entry's text for a topic.
        TopicCase{"NoSystemicPart",
                  {{100000, "Orbit"},
                   {100001, "Proptosis"},
                   {-9, "END"},
                   {110000, "Iris"},
                   {-9, "END"},
                   {-3, "CLOSING TEXT"}},
                  {"Orbit", "Iris"},
                  {}},
        // A dictionary cut off after a topic end lists what it has and stops.
        TopicCase{"CutOffAfterTopicEnd",
                  {{100000, "Orbit"}, {-9, "END"}, {110000, "Iris"}, {-9, "END"}},
                  {"Orbit", "Iris"},
                  {}},
        TopicCase{"SystemicPartWithoutTopics",
                  {{100000, "Orbit"}, {-9, "END"}, {-1, "SYS"}, {-3, "X"}},
                  {"Orbit"},
                  {}},
        TopicCase{"Empty", {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TopicListOrder, SortsWithoutRegardToCaseAndKeepsTiesInOrder) {
    EXPECT_THAT(sortedLikeListBox({"Skeletal", "cardiac", "Lens", "CARDIAC"}),
                ElementsAre("cardiac", "CARDIAC", "Lens", "Skeletal"));
    EXPECT_THAT(sortedLikeListBox({}), IsEmpty());
}

TEST(TopicScreenCaptions, NameTheSideAndTheSwitchButton) {
    const auto ocular = topicScreenCaptions(kOcularSide, true);
    EXPECT_EQ(ocular.window, " Ocular Topic Selection (VELM)");
    EXPECT_EQ(ocular.listAll, "List &All: Ocular Findings");
    EXPECT_EQ(ocular.switchSide, "&Goto Systemic Topics");
    EXPECT_EQ(topicScreenCaptions(kOcularSide, false).switchSide, "&Goto Systemic Topics");

    const auto opened = topicScreenCaptions(kSystemicSide, true);
    EXPECT_EQ(opened.window, "Systemic Topic Selection (VELM)");
    EXPECT_EQ(opened.listAll, "List &All: Systemic Findings");
    EXPECT_EQ(opened.switchSide, "G&oto Ocular Topics");
    EXPECT_EQ(topicScreenCaptions(kSystemicSide, false).switchSide, "&Goto Ocular Topics");
}

} // namespace
} // namespace velm
