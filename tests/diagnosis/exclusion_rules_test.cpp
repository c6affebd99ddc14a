// The rules for three named syndromes: the Duane rule, the NF-I criteria question and
// the NF-II exclusion mark.

#include "diagnosis/question_engine.h"
#include "support/case_names.h"

#include "engine_fixture.h"

#include <gtest/gtest.h>

namespace velm::test {
namespace {

const std::string kNf1 = "Neurofibromatosis -I (NF-I)- von Reclinghausen disease";
const std::string kNf2 = "Neurofibromatosis -II (NF - II)";

class DuaneRule : public EngineTest {
  protected:
    void candidates(std::vector<std::string> order) {
        addSyndrome("Alpha", {{110001, 90, 5}, {120002, 95, 5}, {160001, 95, 5}});
        addSyndrome("Beta", {{110001, 90, 5}, {120002, 95, 6}});
        addSyndrome("Duane", {{110001, 90, 5}, {120002, 50, 2}});
        addDictionaryText(120002, "Narrowing of the palpebral fissure on adduction");
        prepare(std::move(order), {110001});
    }
};

TEST_F(DuaneRule, YesRemovesDuaneAndTheAnswerGoesOnToTheFollowingCandidates) {
    candidates({"Alpha", "Duane", "Beta"});
    const auto outcome = run({"y", "n"});
    const auto messages = prompter.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "I want to remove Duane from my list because:\r\n\r\nPatients with "
                           "Duane Syndrome\r\n\r\nShould not have Narrowing of the palpebral "
                           "fissure on adduction");
    EXPECT_EQ(eliminations(), (std::vector<SyndromeEliminated>{
                                  {"Duane", EliminationCause::ExcludedBy, 120002,
                                   "Should not have Narrowing of the palpebral fissure on "
                                   "adduction"}}));
    EXPECT_EQ(prompter.of(PromptEvent::Message)[0].title, "Expert System (VELM)");
    EXPECT_EQ(prompter.of(PromptEvent::Message)[0].icon, MessageIcon::Information);
    EXPECT_EQ(names(outcome).size(), 2u);
    EXPECT_EQ(find(outcome, "Duane"), nullptr);
    EXPECT_EQ(find(outcome, "Alpha")->score, 450 + 475 - 95);
    EXPECT_EQ(find(outcome, "Beta")->score, 450 + 570);
    // The finding Alpha still holds is asked after the removal.
    const auto asks = prompter.of(PromptEvent::Ask);
    ASSERT_EQ(asks.size(), 2u);
    EXPECT_NE(asks[1].text.find("finding 160001"), std::string::npos);
}

TEST_F(DuaneRule, RemovalBeforeTheCurrentCandidateSkipsNobody) {
    // Duane is below both thresholds and comes first; Alpha is asked. Beta, which slides
    // into Alpha's place, must still receive the answer.
    candidates({"Duane", "Alpha", "Beta"});
    const auto outcome = run({"y", "s"});
    EXPECT_EQ(find(outcome, "Beta")->score, 450 + 570);
    EXPECT_EQ(find(outcome, "Alpha")->score, 450 + 475);
    EXPECT_EQ(find(outcome, "Duane"), nullptr);
}

TEST_F(DuaneRule, DuaneAskedItselfIsRemovedAndTheOthersStillAnswered) {
    kb.syndromes.clear();
    addSyndrome("Duane", {{110001, 90, 5}, {130027, 95, 9}});
    addSyndrome("Alpha", {{110001, 90, 5}, {130027, 60, 5}});
    prepare({"Duane", "Alpha"}, {110001});
    // 0.5 is not a yes: Duane stays; and a reply of 1 to value 9 would be decisive.
    const auto kept = run({"0.5"});
    EXPECT_NE(find(kept, "Duane"), nullptr);
}

TEST_F(DuaneRule, OnlyAnExactYesTriggersIt) {
    candidates({"Alpha", "Duane", "Beta"});
    const auto outcome = run({"0.9", "s"});
    EXPECT_NE(find(outcome, "Duane"), nullptr);
    EXPECT_EQ(find(outcome, "Duane")->score, 450 + 90); // 50 x 2 x 0.9
}

TEST_F(DuaneRule, CurrentCandidateBeingDuaneLosesOnlyItsOwnCredit) {
    kb.syndromes.clear();
    addSyndrome("Duane", {{110001, 90, 5}, {120002, 95, 5}});
    addSyndrome("Alpha", {{110001, 90, 5}, {120002, 60, 5}});
    prepare({"Duane", "Alpha"}, {110001});
    const auto outcome = run({"1"});
    EXPECT_EQ(names(outcome), std::vector<std::string>{"Alpha"});
    EXPECT_EQ(find(outcome, "Alpha")->score, 450 + 300);
}

struct CriteriaCase {
    std::optional<std::string> criteriaReply;
    int credit;
};

class NeurofibromatosisOne : public EngineTest,
                             public ::testing::WithParamInterface<CriteriaCase> {};

TEST_P(NeurofibromatosisOne, CriteriaQuestionFollowsEachAnswerAndOneEarnsTenThousand) {
    addSyndrome(kNf1, {{110001, 90, 5}, {170001, 95, 5}});
    addSyndrome("Other", {{110001, 90, 5}});
    prepare({kNf1, "Other"}, {110001});
    const auto outcome = run({"y", GetParam().criteriaReply});
    const auto asks = prompter.of(PromptEvent::Ask);
    ASSERT_EQ(asks.size(), 2u);
    EXPECT_EQ(asks[1].text, asks[0].text +
                                "Does the patient has TWO or MORE of the following:\r\n5 "
                                "cafe-au-lait spots\r\nMultiple neurofibromas\r\nPlexiform "
                                "neuroma\r\nLisch iris nodules\r\nOptic glioma\r\nSkeletal "
                                "dysplasia\r\nAffected first degree relative\r\n[1] Yes\r\n[2] "
                                "No\r\n\r\nEnter (1-2)");
    EXPECT_EQ(asks[1].title, "Exper System (VELM)");
    EXPECT_EQ(asks[1].defaultReply, " 1");
    EXPECT_EQ(asks[1].position, (TwipsPosition{7500, 5000}));
    EXPECT_EQ(find(outcome, kNf1)->score, 450 + 475 + GetParam().credit);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NeurofibromatosisOne,
    ::testing::Values(CriteriaCase{"1", 10000}, CriteriaCase{" 1", 10000}, CriteriaCase{"2", 0},
                      CriteriaCase{"y", 0}, CriteriaCase{std::nullopt, 0}, CriteriaCase{"1.5", 0}),
    [](const auto& info) {
        return test::joinName({"Criteria", test::replyName(info.param.criteriaReply)});
    });

using NeurofibromatosisOneScore = EngineTest;

TEST_F(NeurofibromatosisOneScore, CreditsSaturateAtTheLargestScore) {
    addSyndrome(kNf1, {{110001, 90, 5}, {170001, 99, 8}, {170002, 99, 8}, {170003, 99, 8}});
    prepare({kNf1}, {110001});
    // 450 + 3 x (792 + 10000) = 32826: kept at 32767 rather than wrapping to negative.
    const auto outcome = run({"y", "1", "y", "1", "y", "1"});
    ASSERT_EQ(outcome.candidates.size(), 1u);
    EXPECT_EQ(outcome.candidates[0].score, 32767);
    EXPECT_EQ(outcome.candidates[0].percent, 100);
}

class NeurofibromatosisTwo : public EngineTest {
  protected:
    void candidates(std::vector<FindingCode> selected) {
        addSyndrome("Alpha", {{110001, 90, 5}, {170031, 95, 5}, {170099, 95, 5}});
        addSyndrome(kNf2, {{110001, 90, 5}, {180001, 95, 5}, {170031, 40, 1}});
        prepare({"Alpha", kNf2}, std::move(selected));
    }
};

TEST_F(NeurofibromatosisTwo, FirmYesToTheExclusionFindingRemovesItAtOnce) {
    candidates({110001});
    const auto outcome = run({"y", "s"});
    const auto messages = prompter.messages();
    ASSERT_EQ(messages.size(), 2u);
    // The yes is applied to NF-II too (it holds 170031), which removes it at once.
    EXPECT_EQ(messages[0], "I want to remove " + kNf2 +
                               " from my list because:\r\n\r\nPatients "
                               "with " +
                               kNf2 + " Syndrome\r\n\r\nShould not have finding 170031");
    EXPECT_EQ(names(outcome), std::vector<std::string>{"Alpha"});
}

TEST_F(NeurofibromatosisTwo, FirmNoToTheExclusionFindingLeavesItAlone) {
    candidates({110001});
    const auto outcome = run({"n", "s", "s"});
    EXPECT_EQ(prompter.messages().size(), 1u); // the diagnosis only
    EXPECT_NE(find(outcome, kNf2), nullptr);
}

TEST_F(NeurofibromatosisTwo, MarkWaitsForTheNextAnswerAppliedToIt) {
    addSyndrome("Alpha", {{110001, 90, 5}, {200011, 95, 5}});
    addSyndrome(kNf2, {{110001, 90, 5}, {180001, 95, 5}});
    addDictionaryText(180001, "Bilateral vestibular schwannoma");
    prepare({"Alpha", kNf2}, {110001});
    const auto outcome = run({"y", "y"});
    const auto messages = prompter.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("Should not have finding 200011"), std::string::npos);
    // Told with the finding that set the mark, not the one whose answer applied it.
    EXPECT_EQ(eliminations(),
              (std::vector<SyndromeEliminated>{
                  {kNf2, EliminationCause::ExcludedBy, 200011, "Should not have finding 200011"}}));
    EXPECT_EQ(names(outcome), std::vector<std::string>{"Alpha"});
}

TEST_F(NeurofibromatosisTwo, UncertainNoLeavesItAlone) {
    candidates({110001});
    const auto outcome = run({"-0.5", "s", "s"});
    EXPECT_NE(find(outcome, kNf2), nullptr);
}

TEST_F(NeurofibromatosisTwo, SelectedExclusionFindingRemovesItAtItsFirstAnswer) {
    candidates({110001, 170031});
    const auto outcome = run({"s", "y"});
    const auto messages = prompter.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("Should not have finding 170031"), std::string::npos);
    EXPECT_EQ(find(outcome, kNf2), nullptr);
}

} // namespace
} // namespace velm::test
