// The question loop: initial scores, ordinary questions, thresholds, the arithmetic of
// answers, eliminations, the ends of a run and the reset that follows.

#include "diagnosis/question_engine.h"
#include "support/case_names.h"

#include "diagnosis/candidate_findings.h"
#include "engine_fixture.h"

#include <gtest/gtest.h>

namespace velm::test {
namespace {

const std::string kDiagnosisHeading = "FROM YOUR REPLIES,\r\nTHE MOST LIKELY DIAGNOSIS IS:\r\n\r\n";
const std::string kDiagnosisFooter = "\r\n\r\nPress OK to return to Main Menu";

class QuestionLoop : public EngineTest {};

TEST_F(QuestionLoop, OpeningScoresTheSelectedFindingsAndSetsMaximaToWeightTotals) {
    addSyndrome("Alpha", {{110001, 90, 5}, {110002, 80, 4}, {120010, 95, 6}});
    addSyndrome("Beta", {{110002, 30, 2}, {110001, 50, 3}, {120011, 99, 5}});
    prepare({"Alpha", "Beta"}, {110001, 110002});
    ScriptedPrompter screen;
    QuestioningSession session(state, kb, index, screen);
    session.open();
    EXPECT_EQ(state.candidates, (std::vector<Candidate>{{"Alpha", 770, 1441, 0, false},
                                                        {"Beta", 210, 806, 0, false}}));
    EXPECT_EQ(screen.watch,
              "I have a total of  2 syndromes on my list. \r\nTheir initial scores are "
              "as follows: \r\n\r\n 770  Alpha\r\n 210  Beta\r\n");
    EXPECT_TRUE(screen.of(PromptEvent::Ask).empty());
}

TEST_F(QuestionLoop, WalkthroughFromFirstQuestionToDiagnosisAndReset) {
    addSyndrome("Alpha", {{110001, 90, 5}, {110002, 80, 4}, {120010, 95, 6}});
    addSyndrome("Beta", {{110002, 30, 2}, {110001, 50, 3}, {120011, 99, 5}});
    addDictionaryText(120011, "Iris coloboma!");
    addDictionaryText(120010, "Is the cornea clear?");
    prepare({"Alpha", "Beta"}, {110001, 110002});

    const auto outcome = run({"y", "N"});

    const auto asks = prompter.of(PromptEvent::Ask);
    ASSERT_EQ(asks.size(), 2u);
    EXPECT_EQ(asks[0].title, "Expert System (VELM)");
    EXPECT_EQ(asks[0].defaultReply, "N");
    EXPECT_FALSE(asks[0].position.has_value());
    const std::string options =
        "\r\n\r\n* Enter 'Y' or 'y' or '1' for YES\r\n* Enter 'N' or 'n' or '-1' for NO\r\n"
        "* If uncertain about presence: enter a value between '0.1 to 0.9' instead of YES\r\n"
        "* If uncertain about absence: enter a value between '-0.1 to -0.9' instead of NO\r\n"
        "* Enter 'S' or 's' or '0' or click 'Esc' to skip this question\r\n"
        "* Enter  'X' or 'x' or '9' to end questioning/restart from fresh\r\n"
        "* Then Press 'Enter' to accept your entry\r\n\r\n";
    EXPECT_EQ(asks[0].text, "QUESTION:   \r\n\r\nIs the cornea clear?" + options);
    EXPECT_EQ(asks[1].text,
              "QUESTION:   \r\n\r\nDOES YOUR PATIENT HAVE, \r\nIris coloboma?" + options);

    const auto asking = prompter.of(PromptEvent::Asking);
    ASSERT_EQ(asking.size(), 2u);
    EXPECT_EQ(asking[0].text, "Alpha");
    EXPECT_EQ(asking[0].percent, 95);
    EXPECT_EQ(asking[0].value, 6);
    EXPECT_EQ(asking[1].text, "Beta");

    const auto messages = prompter.of(PromptEvent::Message);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "I want to remove Beta from my list because:\r\n\r\nPatients with "
                                "Beta Syndrome\r\n\r\nMust have Iris coloboma");
    EXPECT_EQ(messages[0].title, "Expert System (VELM)");
    EXPECT_EQ(messages[0].icon, MessageIcon::Information);
    // 770 + 570 = 1340 out of 1441: 92.99 -> 92.
    EXPECT_EQ(messages[1].text, kDiagnosisHeading + "Alpha  SCORING... 92%\r\n" + kDiagnosisFooter);
    EXPECT_EQ(messages[1].title, "Expert System (VELM)");
    EXPECT_EQ(messages[1].icon, MessageIcon::Information);

    // "&Go" starts the wording over, so its first write says "initial" again.
    std::vector<std::string> watches;
    for (const auto& e : prompter.of(PromptEvent::Watch)) {
        watches.push_back(e.text);
    }
    ASSERT_EQ(watches.size(), 5u);
    EXPECT_EQ(watches[1], "I have a total of  2 syndromes on my list. \r\nTheir initial scores "
                          "are as follows: \r\n\r\n 1340  Alpha\r\n 210  Beta\r\n");
    EXPECT_EQ(watches[2], "I have a total of  2 syndromes on my list. \r\nTheir updated scores "
                          "are as follows: \r\n\r\n 1340  Alpha\r\n 111  Beta\r\n");
    EXPECT_EQ(watches[3], "I have only one syndrome left on list. \r\nIt's updated score is as "
                          "follows: \r\n\r\n 1340  Alpha\r\n");
    EXPECT_EQ(watches[4], "");

    EXPECT_EQ(outcome.end, QuestioningEnd::Diagnosis);
    ASSERT_EQ(outcome.candidates.size(), 1u);
    EXPECT_EQ(outcome.candidates[0], (DiagnosisCandidate{"Alpha", 1340, 1441, 92}));
    // The reset: tables emptied, the selection kept because findings were dealt with.
    EXPECT_TRUE(state.candidates.empty());
    EXPECT_TRUE(state.candidateFindings.empty());
    EXPECT_TRUE(state.askedFindings.empty());
    EXPECT_EQ(state.selectionCount, 2);
    EXPECT_EQ(state.percentThreshold, 90);
}

TEST_F(QuestionLoop, ScreenPrompterSeesOnlyTheWatchWindowAsItStandsAtEachBox) {
    addSyndrome("A", {{110001, 90, 5}, {120001, 95, 6}});
    addSyndrome("B", {{110001, 90, 5}, {120001, 95, 6}});
    addSyndrome("C", {{110001, 90, 5}, {120001, 95, 6}, {120002, 95, 6}});
    prepare({"A", "B", "C"}, {110001});
    ScriptedPrompter screen({"y", "y"}, /*everyWatchWrite=*/false);
    QuestioningSession session(state, kb, index, screen);
    session.open();
    session.go();
    std::vector<std::string> watches;
    for (const auto& e : screen.of(PromptEvent::Watch)) {
        watches.push_back(e.text);
    }
    // Opening, the state before the second question, the emptying at the end.
    ASSERT_EQ(watches.size(), 3u);
    EXPECT_EQ(watches[1], "I have a total of  3 syndromes on my list. \r\nTheir updated scores "
                          "are as follows: \r\n\r\n 1020  A\r\n 1020  B\r\n 1020  C\r\n");
    EXPECT_EQ(watches[2], "");
}

TEST_F(QuestionLoop, OneQuestionAnswersEveryLaterCandidateWithTheFindingWhateverItsWeight) {
    addSyndrome("First", {{110001, 90, 5}, {120001, 95, 6}});
    addSyndrome("Weak", {{110001, 90, 5}, {120001, 20, 1}}); // below both thresholds
    addSyndrome("Without", {{110001, 90, 5}});
    addSyndrome("Last", {{110001, 90, 5}, {120001, 60, 3}});
    prepare({"First", "Weak", "Without", "Last"}, {110001});
    run({"0.5"});
    EXPECT_EQ(prompter.of(PromptEvent::Asking).size(), 1u);
    EXPECT_EQ(prompter.of(PromptEvent::Ask).size(), 1u);
    // 450 + P x V x 0.5: 285, 10, (none), 90.
    const auto& messages = prompter.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("First  SCORING..."), std::string::npos);
    EXPECT_EQ(prompter.of(PromptEvent::Watch)[1].text,
              "I have a total of  4 syndromes on my list. \r\nTheir initial scores are as "
              "follows: \r\n\r\n 735  First\r\n 450  Weak\r\n 450  Without\r\n 450  Last\r\n");
    EXPECT_NE(prompter.of(PromptEvent::Watch)[3].text.find(" 540  Last"), std::string::npos);
    EXPECT_NE(prompter.of(PromptEvent::Watch)[3].text.find(" 460  Weak"), std::string::npos);
}

TEST_F(QuestionLoop, BelowBothThresholdsLowersTheMaximumWithoutAsking) {
    addSyndrome("Weak", {{110001, 90, 5}, {120001, 80, 4}});
    addSyndrome("Strong", {{110001, 90, 5}, {120001, 95, 2}});
    prepare({"Weak", "Strong"}, {110001});
    const auto outcome = run({"y"});
    const auto asking = prompter.of(PromptEvent::Asking);
    ASSERT_EQ(asking.size(), 1u);
    EXPECT_EQ(asking[0].text, "Strong");
    // Weak: 101 + 450 + 320 = 871, less 80 x 4; Strong: 450 + 190 of 741.
    EXPECT_EQ(*find(outcome, "Weak"), (DiagnosisCandidate{"Weak", 450, 551, 81}));
    EXPECT_EQ(*find(outcome, "Strong"), (DiagnosisCandidate{"Strong", 640, 741, 86}));
    EXPECT_EQ(names(outcome), (std::vector<std::string>{"Strong", "Weak"}));
}

TEST_F(QuestionLoop, ThresholdsAreReadAtEachQuestion) {
    addSyndrome("Alpha", {{110001, 90, 5}, {120001, 60, 3}});
    prepare({"Alpha"}, {110001});
    state.percentThreshold = 50;
    run({"y"});
    EXPECT_EQ(prompter.of(PromptEvent::Ask).size(), 1u);
}

struct RecordCase {
    const char* label;
    std::vector<std::string> candidates;
    std::vector<FindingCode> askedAfterwards;
};

class ThresholdRecording : public EngineTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(ThresholdRecording, FindingSkippedAtTheLastCandidateIsNotRecorded) {
    addSyndrome("Weak", {{110001, 90, 5}, {130001, 80, 4}, {140001, 95, 5}});
    addSyndrome("Plain", {{110001, 90, 5}});
    prepare(GetParam().candidates, {110001});
    const auto outcome = run({"x"}); // ends the run at 140001, before any reset
    EXPECT_EQ(outcome.end, QuestioningEnd::Exit);
    EXPECT_EQ(state.askedFindings, GetParam().askedAfterwards) << GetParam().label;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ThresholdRecording,
    ::testing::Values(RecordCase{"skipped at the last candidate", {"Plain", "Weak"}, {110001}},
                      RecordCase{"skipped before the last", {"Weak", "Plain"}, {110001, 130001}}),
    [](const auto& info) { return test::labelName(info.param.label); });

struct ArithmeticCase {
    int percent;
    int value;
    std::optional<std::string> reply;
    int score;         // after the answer, from 450
    int maximumChange; // from the weight total
};

class AnswerArithmetic : public EngineTest, public ::testing::WithParamInterface<ArithmeticCase> {};

TEST_P(AnswerArithmetic, ScoresAndMaximaRoundHalvesToEven) {
    const auto& c = GetParam();
    addSyndrome("Alpha", {{110001, 90, 5}, {120001, c.percent, c.value}});
    addSyndrome("Other", {{110001, 10, 1}});
    prepare({"Alpha", "Other"}, {110001});
    const int weightTotal = 101 + 450 + c.percent * c.value;
    const auto outcome = run({c.reply});
    const auto* alpha = find(outcome, "Alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->score, c.score) << c.reply.value_or("<cancel>");
    EXPECT_EQ(alpha->maximum, weightTotal + c.maximumChange) << c.reply.value_or("<cancel>");
}

INSTANTIATE_TEST_SUITE_P(Table, AnswerArithmetic,
                         ::testing::Values(ArithmeticCase{95, 5, "0.5", 688, 0},  // 687.5
                                           ArithmeticCase{93, 5, "0.5", 682, 0},  // 682.5
                                           ArithmeticCase{95, 5, "-0.5", 402, 0}, // 402.5
                                           ArithmeticCase{93, 5, "-0.5", 404, 0}, // 403.5
                                           ArithmeticCase{95, 5, "1", 925, 0},
                                           ArithmeticCase{95, 5, "-1", 355, 0},
                                           ArithmeticCase{95, 5, "s", 450, -95},
                                           ArithmeticCase{95, 5, std::nullopt, 450, -95},
                                           // value 9: P x 9 x A (877.5 -> 878), then A x 1000
                                           ArithmeticCase{95, 9, "0.5", 1378, 0},
                                           ArithmeticCase{91, 9, "0.5", 1360, 0},
                                           ArithmeticCase{95, 9, "0.2", 821, 0}),
                         [](const auto& info) {
                             return test::joinName({"Percent", test::numberName(info.param.percent),
                                                    "_Value", test::numberName(info.param.value),
                                                    "_", test::replyName(info.param.reply)});
                         });

TEST_F(QuestionLoop, RefusedReplyRepeatsTheQuestionAndChangesNothing) {
    addSyndrome("Alpha", {{110001, 90, 5}, {120001, 95, 5}});
    prepare({"Alpha"}, {110001});
    const auto outcome = run({"2", "-1.01", "1"});
    const auto asks = prompter.of(PromptEvent::Ask);
    ASSERT_EQ(asks.size(), 3u);
    EXPECT_EQ(asks[1].text, asks[0].text);
    const auto messages = prompter.of(PromptEvent::Message);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].text, "INCORRECT ENTERY...\r\n[Entery Should Be Between +1 and -1]");
    EXPECT_EQ(messages[0].title, "");
    EXPECT_EQ(messages[0].icon, MessageIcon::None);
    EXPECT_EQ(outcome.candidates[0].score, 925);
}

TEST_F(QuestionLoop, DecisiveFindingEndsWithHundredPercentWhateverTheOthersScore) {
    addSyndrome("Big", {{110001, 99, 9}});
    addSyndrome("Small", {{110001, 10, 1}, {150001, 95, 9}});
    addDictionaryText(150001, "Iris heterochromia!");
    prepare({"Big", "Small"}, {110001});
    const auto outcome = run({"y"});
    const auto messages = prompter.of(PromptEvent::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, kDiagnosisHeading +
                                    "Small  SCORING... 100%\r\n\r\nBecause Iris heterochromia is "
                                    "only seen in this syndrome" +
                                    kDiagnosisFooter);
    EXPECT_EQ(messages[0].title, "Expert System (VELM)");
    EXPECT_EQ(messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(outcome.end, QuestioningEnd::Diagnosis);
    ASSERT_EQ(outcome.candidates.size(), 2u);
    EXPECT_EQ(outcome.candidates[0].name, "Small");
    EXPECT_EQ(outcome.candidates[0].percent, 100);
    EXPECT_TRUE(state.candidates.empty());
}

TEST_F(QuestionLoop, NoToAFindingOfNinetyNinePercentEliminatesEveryCandidateHoldingIt) {
    addSyndrome("Alpha", {{110001, 90, 5}, {120001, 99, 5}});
    addSyndrome("Beta", {{110001, 90, 5}, {120001, 99, 2}});
    prepare({"Alpha", "Beta"}, {110001});
    const auto outcome = run({"-0.1"});
    const auto messages = prompter.messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "I want to remove Alpha from my list because:\r\n\r\nPatients with "
                           "Alpha Syndrome\r\n\r\nMust have finding 120001");
    EXPECT_NE(messages[1].find("remove Beta"), std::string::npos);
    EXPECT_EQ(messages[2], "I Have No More Syndromes On My list\r\n\r\nNO DIAGNOSIS CAN BE "
                           "GIVEN....");
    EXPECT_EQ(prompter.of(PromptEvent::Message)[2].title, "");
    EXPECT_TRUE(outcome.candidates.empty());
}

TEST_F(QuestionLoop, NoPositiveScoreGivesTheNoDefiniteDiagnosisMessage) {
    addSyndrome("Alpha", {{110001, 10, 1}, {120001, 95, 5}});
    addSyndrome("Beta", {{110001, 10, 1}, {120001, 95, 5}});
    prepare({"Alpha", "Beta"}, {110001});
    const auto outcome = run({"-1"});
    const auto messages = prompter.of(PromptEvent::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "From The Score Resulting From Your Replies,\r\n\r\nSorry, I "
                                "Cann't Achieve Any Definite Diagnosis");
    EXPECT_EQ(messages[0].title, "");
    EXPECT_EQ(outcome.candidates[0].percent, -15); // -85 / 586 * 100 = -14.5 -> -15
}

TEST_F(QuestionLoop, EmptyCandidateFindingsListGivesTheDiagnosisAtOnce) {
    addSyndrome("Alpha", {{110001, 90, 5}});
    prepare({"Alpha"}, {110001});
    state.candidateFindings.clear();
    const auto outcome = run({});
    EXPECT_TRUE(prompter.of(PromptEvent::Ask).empty());
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0],
              kDiagnosisHeading + "Alpha  SCORING... 81%\r\n" + kDiagnosisFooter); // 450 / 551
    // Nothing was dealt with, so the reset empties the selection too.
    EXPECT_EQ(state.selectionCount, 0);
    EXPECT_EQ(outcome.end, QuestioningEnd::Diagnosis);
}

TEST_F(QuestionLoop, AnswerNineEndsWithoutMessageOrReset) {
    addSyndrome("Alpha", {{110001, 90, 5}, {120001, 95, 5}, {130001, 95, 5}});
    prepare({"Alpha"}, {110001});
    state.valueThreshold = 3;
    const auto outcome = run({"y", "X"});
    EXPECT_EQ(outcome.end, QuestioningEnd::Exit);
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_EQ(candidateNames(), std::vector<std::string>{"Alpha"});
    EXPECT_EQ(state.candidates[0].score, 925);
    EXPECT_EQ(state.askedFindings, (std::vector<FindingCode>{110001, 120001}));
    EXPECT_EQ(state.valueThreshold, 3);
    // The next questioning of the same selection leaves out what was dealt with.
    buildCandidateFindingsList(state, kb, index);
    ASSERT_EQ(state.candidateFindings.size(), 1u);
    EXPECT_EQ(state.candidateFindings[0].code, 130001);
}

TEST_F(QuestionLoop, RestartAsksOnlyWhatIsLeftAfterAnElimination) {
    addSyndrome("Alpha", {{110001, 90, 5}, {120001, 99, 5}, {130001, 95, 5}});
    addSyndrome("Beta", {{110001, 90, 5}, {120001, 50, 5}, {140001, 95, 5}, {130001, 95, 5}});
    prepare({"Alpha", "Beta"}, {110001});
    // 120001: "no" eliminates Alpha; the restart lists Beta's 140001 and 130001 only.
    const auto outcome = run({"n", "y", "y"});
    const auto asks = prompter.of(PromptEvent::Ask);
    ASSERT_EQ(asks.size(), 3u);
    EXPECT_NE(asks[1].text.find("finding 140001"), std::string::npos);
    EXPECT_NE(asks[2].text.find("finding 130001"), std::string::npos);
    EXPECT_EQ(names(outcome), std::vector<std::string>{"Beta"});
    EXPECT_EQ(outcome.candidates[0].score, 450 - 50 + 475 + 475);
}

TEST_F(QuestionLoop, EqualPercentsKeepTheirOrderAndHigherOnesMoveUp) {
    addSyndrome("A", {{110001, 50, 2}});
    addSyndrome("B", {{110001, 90, 5}});
    addSyndrome("C", {{110001, 50, 2}});
    prepare({"A", "B", "C"}, {110001});
    state.candidateFindings.clear();
    const auto outcome = run({});
    EXPECT_EQ(names(outcome), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(prompter.messages()[0], kDiagnosisHeading +
                                          "B  SCORING... 81%\r\nA  SCORING... 49%\r\nC  "
                                          "SCORING... 49%\r\n" +
                                          kDiagnosisFooter);
}

} // namespace
} // namespace velm::test

namespace velm::test {
namespace {

// The watch window as it stands when each box opens, in order.
std::vector<std::string> watchAtEachBox(const ScriptedPrompter& prompter) {
    std::vector<std::string> seen;
    std::string current;
    for (const auto& e : prompter.events) {
        if (e.kind == PromptEvent::Watch) {
            current = e.text;
        } else if (e.kind == PromptEvent::Ask || e.kind == PromptEvent::Message) {
            seen.push_back(current);
        }
    }
    return seen;
}

TEST_F(QuestionLoop, SkippingUnseenWatchWritesShowsTheSameWindowAtEveryBox) {
    addSyndrome("Alpha", {{110001, 90, 5}, {120002, 95, 5}, {120003, 99, 5}, {230011, 80, 4}});
    addSyndrome("Beta", {{110001, 90, 5}, {120002, 95, 6}, {120003, 99, 2}, {230010, 99, 5}});
    addSyndrome("Duane", {{110001, 90, 5}, {120002, 50, 2}});
    addSyndrome("Gamma", {{110001, 90, 5}, {120003, 60, 6}, {230011, 70, 3}});
    const std::vector<std::optional<std::string>> replies = {"y", "n", "2"};

    prepare({"Alpha", "Duane", "Beta", "Gamma"}, {110001});
    const DiagnosisState before = state;
    ScriptedPrompter everyWrite(replies, true);
    QuestioningSession(state, kb, index, everyWrite).open();
    QuestioningSession first(state, kb, index, everyWrite);
    const auto expected = first.go();

    state = before;
    ScriptedPrompter lastWriteOnly(replies, false);
    QuestioningSession(state, kb, index, lastWriteOnly).open();
    QuestioningSession second(state, kb, index, lastWriteOnly);
    const auto outcome = second.go();

    EXPECT_EQ(watchAtEachBox(lastWriteOnly), watchAtEachBox(everyWrite));
    EXPECT_EQ(lastWriteOnly.messages(), everyWrite.messages());
    EXPECT_EQ(outcome.candidates, expected.candidates);
    EXPECT_EQ(everyWrite.repliesLeft(), 0u);
    EXPECT_EQ(lastWriteOnly.repliesLeft(), 0u);
    EXPECT_GE(everyWrite.messages().size(), 3u); // Duane, an elimination, the diagnosis
    EXPECT_LT(lastWriteOnly.of(PromptEvent::Watch).size(),
              everyWrite.of(PromptEvent::Watch).size());
}

} // namespace
} // namespace velm::test
