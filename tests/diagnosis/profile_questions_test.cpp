// The profile questions: prompts, the reading of the option, scoring against the chosen
// option, the skip option and the 99 % eliminations with their reasons.

#include "diagnosis/profile_questions.h"
#include "support/case_names.h"

#include "engine_fixture.h"

#include <gtest/gtest.h>

namespace velm::test {
namespace {

constexpr FindingCode kUnilateral = 230010;
constexpr FindingCode kBilateral = 230011;

class ProfileQuestion : public EngineTest {
  protected:
    // Uni holds "unilateral" at 99 %, Bi "bilateral" at 80 %, Plain no laterality code.
    void laterality() {
        addSyndrome("Uni", {{110001, 90, 5}, {kUnilateral, 99, 5}});
        addSyndrome("Bi", {{110001, 90, 5}, {kBilateral, 80, 4}});
        addSyndrome("Plain", {{110001, 90, 5}});
        prepare({"Uni", "Bi", "Plain"}, {110001});
    }
};

TEST_F(ProfileQuestion, LateralityPromptTitleDefaultAndPlace) {
    laterality();
    run({"3"});
    const auto asks = prompter.of(PromptEvent::Ask);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].text, "Which eye is affected?: \r\n\r\n1. Unilateral\r\n2. Bilateral\r\n3. "
                            "skip\r\n\r\nEnter (1-3) ");
    EXPECT_EQ(asks[0].title, "Exper System (VELM)");
    EXPECT_EQ(asks[0].defaultReply, " 1");
    EXPECT_EQ(asks[0].position, (TwipsPosition{7500, 5000}));
    EXPECT_TRUE(prompter.of(PromptEvent::Asking).empty());
}

TEST(ProfileGroups, PromptsEndAsTheirEntryLinesDo) {
    EXPECT_EQ(profileGroup(ProfileGroupId::VisualAcuity).prompt,
              "What is the best corrected visual acuity?: \r\n\r\n1. Good (6/12 or better)\r\n2. "
              "Fair (6/15-6/24)\r\n3. Poor (6/36-CF)\r\n4. Blind/very poor (worse than CF)\r\n5. "
              "Skip\r\n\r\nEnter (1-5) \r\n");
    EXPECT_EQ(profileGroup(ProfileGroupId::AgeOfFirstAttendance).prompt,
              "What is the age of first ATTENDANCE?: \r\n\r\n1. Birth\r\n2. Infancy - first year "
              "of life\r\n3. Early Childhood (2-9 years)\r\n4. Late Childhood (10-16 years)\r\n5. "
              "Adulthood\r\n6. Skip\r\n\r\nEnter (1-6) ");
    EXPECT_EQ(profileGroup(ProfileGroupId::Sex).prompt,
              "What is the sex of your patient?: \r\n\r\n[1] Female\r\n[2] Male\r\n[3] "
              "skip\r\n\r\nEnter (1-3)");
}

// The report words a profile question and its options as the question's box does: each
// group's box starts with its question and lists every option under its number.
TEST(ProfileGroups, WordingIsTheOneTheBoxesShow) {
    for (int g = 0; g < kProfileGroupCount; ++g) {
        const auto id = static_cast<ProfileGroupId>(g);
        const ProfileGroup& group = profileGroup(id);
        const ProfileWording wording = profileWording(id);
        SCOPED_TRACE(wording.question);
        EXPECT_TRUE(group.prompt.starts_with(wording.question));
        const std::string rest = group.prompt.substr(std::string(wording.question).size());
        EXPECT_TRUE(rest.starts_with(": \r\n") || rest.starts_with("\r\n")) << rest;
        ASSERT_EQ(static_cast<int>(wording.options.size()), group.skipOption());
        std::size_t at = 0;
        for (std::size_t k = 0; k < wording.options.size(); ++k) {
            const std::string number = std::to_string(k + 1);
            const std::string option = wording.options[k];
            std::size_t found = group.prompt.find("\r\n" + number + ". " + option, at);
            if (found == std::string::npos) {
                found = group.prompt.find("\r\n[" + number + "] " + option, at);
            }
            ASSERT_NE(found, std::string::npos) << option;
            at = group.prompt.find("\r\n", found + 2);
            // Nothing but blanks after the option's name on its line.
            const std::size_t nameEnd = group.prompt.find(option, found) + option.size();
            EXPECT_EQ(group.prompt.find_first_not_of(' ', nameEnd), at) << option;
        }
    }
}

struct GroupCase {
    ProfileGroupId id;
    std::vector<FindingCode> codes;
    int skip;
};

class ProfileGroupTable : public ::testing::TestWithParam<GroupCase> {};

TEST_P(ProfileGroupTable, CodesInOptionOrderAndSkipAfterTheLast) {
    const auto& c = GetParam();
    const ProfileGroup& group = profileGroup(c.id);
    EXPECT_EQ(std::vector<FindingCode>(group.codes.begin(), group.codes.end()), c.codes);
    EXPECT_EQ(group.skipOption(), c.skip);
    for (const FindingCode code : c.codes) {
        EXPECT_EQ(profileGroupOf(code), &group) << code;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProfileGroupTable,
    ::testing::Values(
        GroupCase{ProfileGroupId::Laterality, {230010, 230011}, 3},
        GroupCase{ProfileGroupId::Sex, {570015, 570016}, 3},
        GroupCase{ProfileGroupId::Squint, {130023, 130029}, 3},
        GroupCase{ProfileGroupId::Progression, {260022, 260023}, 3},
        GroupCase{ProfileGroupId::Inheritance, {570028, 570029, 570030, 570036, 570038, 570039}, 7},
        GroupCase{ProfileGroupId::Refraction, {210008, 210014, 210013, 210015, 210016}, 6},
        GroupCase{ProfileGroupId::VisualAcuity, {210017, 210018, 210019, 210020}, 5},
        GroupCase{ProfileGroupId::AgeOfOnset, {260001, 260012, 260013, 260014, 260015}, 6},
        GroupCase{
            ProfileGroupId::AgeOfFirstAttendance, {260016, 260017, 260018, 260019, 260020}, 6}),
    [](const auto& info) {
        return test::joinName({"Codes", test::numberName(info.param.codes.front()), "to",
                               test::numberName(info.param.codes.back())});
    });

TEST(ProfileGroups, OrdinaryCodesBelongToNoGroup) {
    EXPECT_EQ(profileGroupOf(230012), nullptr);
    EXPECT_EQ(profileGroupOf(110001), nullptr);
}

TEST_F(ProfileQuestion, WorkedExampleBilateral) {
    laterality();
    const auto outcome = run({"2"});
    const auto messages = prompter.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "I want to remove Uni from my list because:\r\n\r\nPatients with Uni "
                           "Syndrome\r\n\r\nMust be unilateral");
    // Bi: 450 + its own 80 x 4; its bilateral entry, listed again after the restart, is
    // not asked about again.
    EXPECT_EQ(prompter.of(PromptEvent::Ask).size(), 1u);
    EXPECT_EQ(find(outcome, "Uni"), nullptr);
    ASSERT_NE(find(outcome, "Bi"), nullptr);
    EXPECT_EQ(find(outcome, "Bi")->score, 770);
    EXPECT_EQ(find(outcome, "Plain")->score, 450);
    EXPECT_EQ(find(outcome, "Plain")->maximum, 551);
}

TEST_F(ProfileQuestion, SkipLowersEachLocatedMaximumAndAsksOnce) {
    laterality();
    const auto outcome = run({"3"});
    EXPECT_EQ(prompter.of(PromptEvent::Ask).size(), 1u);
    EXPECT_EQ(prompter.messages().size(), 1u); // the diagnosis only
    EXPECT_EQ(*find(outcome, "Uni"), (DiagnosisCandidate{"Uni", 450, 101 + 450 + 495 - 99, 47}));
    // Bi's entry of the group is located once more when the loop passes over it (already
    // asked); its maximum keeps the reduction.
    EXPECT_EQ(*find(outcome, "Bi"), (DiagnosisCandidate{"Bi", 450, 101 + 450 + 320 - 80, 56}));
    EXPECT_EQ(*find(outcome, "Plain"), (DiagnosisCandidate{"Plain", 450, 551, 81}));
}

TEST_F(ProfileQuestion, OptionOutsideTheRangeIsAskedAgainSilently) {
    laterality();
    run({std::nullopt, "0", "4", "y", "-1", "3.5", "1"});
    EXPECT_EQ(prompter.of(PromptEvent::Ask).size(), 7u);
    const auto messages = prompter.messages();
    ASSERT_EQ(messages.size(), 1u); // no complaint; option 1 keeps Uni
    EXPECT_NE(messages[0].find("Uni  SCORING..."), std::string::npos);
}

TEST_F(ProfileQuestion, FractionMatchesNoOptionAndEliminatesEveryNinetyNinePercentHolder) {
    addSyndrome("Uni", {{110001, 90, 5}, {kUnilateral, 99, 5}});
    addSyndrome("Bi99", {{110001, 90, 5}, {kBilateral, 99, 4}});
    addSyndrome("Bi80", {{110001, 90, 5}, {kBilateral, 80, 4}});
    prepare({"Uni", "Bi99", "Bi80"}, {110001});
    const auto outcome = run({"2.5"});
    const auto messages = prompter.messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[0].find("Must be unilateral"), std::string::npos);
    EXPECT_NE(messages[1].find("Must be bilateral "), std::string::npos);
    EXPECT_EQ(names(outcome), std::vector<std::string>{"Bi80"});
    EXPECT_EQ(outcome.candidates[0].score, 450);
}

TEST_F(ProfileQuestion, TwoNinetyNinePercentCodesGiveOneMessageWithTheFirstReason) {
    addSyndrome("Both", {{110001, 90, 5}, {570029, 99, 5}, {570028, 99, 5}});
    addSyndrome("Other", {{110001, 90, 5}});
    prepare({"Both", "Other"}, {110001});
    run({"3"});
    const auto messages = prompter.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "I want to remove Both from my list because:\r\n\r\nPatients with "
                           "Both Syndrome\r\n\r\nMust have recessive inheritance");
    EXPECT_EQ(prompter.of(PromptEvent::Ask)[0].text,
              "What is the mode of inheritance in your patient?: \r\n\r\n1. Autosomal "
              "recessive\r\n2. Autosomal dominant \r\n3. X-linked recessive\r\n4. X-linked "
              "dominent \r\n5. Mitochondrial\r\n6. Sporadic\r\n7. Not known/skip\r\n\r\nEnter "
              "(1-7) ");
}

struct ReasonCase {
    FindingCode code; // held at 99 %
    const char* reply;
    const char* reason; // empty: kept
};

class ProfileElimination : public EngineTest, public ::testing::WithParamInterface<ReasonCase> {};

TEST_P(ProfileElimination, ReasonNamesTheOptionTheCandidateHolds) {
    const auto& c = GetParam();
    addSyndrome("Cand", {{110001, 90, 5}, {c.code, 99, 5}});
    addSyndrome("Other", {{110001, 90, 5}});
    prepare({"Cand", "Other"}, {110001});
    const auto outcome = run({c.reply});
    const auto messages = prompter.messages();
    if (std::string(c.reason).empty()) {
        ASSERT_EQ(messages.size(), 1u) << c.code;
        EXPECT_EQ(find(outcome, "Cand")->score, 450 + 99 * 5) << c.code;
    } else {
        ASSERT_EQ(messages.size(), 2u) << c.code;
        EXPECT_EQ(messages[0], std::string("I want to remove Cand from my list because:\r\n\r\n"
                                           "Patients with Cand Syndrome\r\n\r\n") +
                                   c.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProfileElimination,
    ::testing::Values(
        ReasonCase{570015, "2", "Should be females"}, ReasonCase{570016, "1", "Should be males"},
        ReasonCase{570016, "2", ""}, ReasonCase{130029, "1", "Must have exotropia"},
        ReasonCase{260022, "2", "Ocular findings must be non-progressive"},
        ReasonCase{570039, "1", "Should be sporadic"},
        ReasonCase{210014, "2", ""}, // option 2 is 210014
        ReasonCase{210013, "2", "Should have Astigmatism"},
        ReasonCase{210016, "1", "Should have no significant refractive errors"},
        ReasonCase{210020, "1", "Should have have very poor/blind vision(worse than CF)"},
        ReasonCase{260015, "1", "Must have Ocular findings start in Adulthood"},
        ReasonCase{260020, "1", "Should present at Adulthood\r\n"}, ReasonCase{260016, "1", ""}),
    [](const auto& info) {
        return test::joinName({"Code", test::numberName(info.param.code), "_Reply",
                               test::replyName(std::string(info.param.reply))});
    });

TEST_F(ProfileQuestion, EntriesOfAnAskedGroupAreRecordedWithoutAsking) {
    addSyndrome("A", {{110001, 90, 5}, {570015, 60, 3}, {120001, 95, 5}});
    addSyndrome("B", {{110001, 90, 5}, {570016, 70, 2}});
    prepare({"A", "B"}, {110001});
    run({"2", "y"});
    const auto asks = prompter.of(PromptEvent::Ask);
    ASSERT_EQ(asks.size(), 2u); // the sex question, then 120001; 570016 is passed
    EXPECT_EQ(asks[1].title, "Expert System (VELM)");
}

TEST(EliminationReason, OrdinaryFindingsMustHaveTheirText) {
    EXPECT_EQ(eliminationReason(120001, 0, "Ptosis"), "Must have Ptosis");
    EXPECT_EQ(eliminationReason(230010, 1, "ignored"), "Must be unilateral");
}

} // namespace
} // namespace velm::test
