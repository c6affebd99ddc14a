// The consultation recorder between the engine and its prompter, and the report's text.

#include "diagnosis/consultation_report.h"
#include "engine_fixture.h"

#include <gtest/gtest.h>

namespace velm {
namespace {

using test::EngineTest;
using test::ScriptedPrompter;

class ConsultationReportTest : public EngineTest {
  protected:
    // A (selected 100001; 100002 in 99%) and B (selected 100001; 100003), thresholds 90/5.
    void SetUp() override {
        addSyndrome("Alpha", {{100001, 80, 5}, {100002, 99, 5}});
        addSyndrome("Beta", {{100001, 70, 5}, {100003, 90, 6}});
        kb.changeLog = {{"Alpha", "01/02/2020", "ann", "pc1"},
                        {"Beta", "03/04/2021", "bob", "pc2"}};
        prepare({"Alpha", "Beta"}, {100001});
    }

    QuestioningOutcome runRecorded(std::vector<std::optional<std::string>> replies,
                                   ConsultationRecorder*& recorderOut) {
        prompter = ScriptedPrompter(std::move(replies));
        recorder_ = std::make_unique<ConsultationRecorder>(prompter);
        recorderOut = recorder_.get();
        QuestioningSession session(state, kb, index, *recorder_);
        session.open();
        return session.go();
    }

    std::unique_ptr<ConsultationRecorder> recorder_;
};

TEST_F(ConsultationReportTest, RecordsEveryQuestionAndEliminationAndPassesBoxesOn) {
    ConsultationRecorder* recorder = nullptr;
    const auto outcome = runRecorded({"n", std::nullopt}, recorder);
    ASSERT_EQ(outcome.end, QuestioningEnd::Diagnosis);
    ASSERT_EQ(recorder->answers().size(), 2u);
    EXPECT_EQ(recorder->answers()[0].question, "finding 100002?");
    EXPECT_EQ(recorder->answers()[0].syndrome, "Alpha");
    EXPECT_EQ(recorder->answers()[0].reply, "n");
    EXPECT_EQ(recorder->answers()[1].question, "finding 100003?");
    EXPECT_EQ(recorder->answers()[1].syndrome, "Beta");
    EXPECT_EQ(recorder->answers()[1].reply, "(cancelled)");
    ASSERT_EQ(recorder->eliminations().size(), 1u);
    EXPECT_EQ(recorder->eliminations()[0].syndrome, "Alpha");
    EXPECT_EQ(recorder->eliminations()[0].reason, "Must have finding 100002");
    // The prompter behind it saw both questions and every message.
    EXPECT_EQ(prompter.of(test::PromptEvent::Ask).size(), 2u);
    EXPECT_EQ(prompter.messages().size(), 2u);
}

TEST_F(ConsultationReportTest, ReportTextHoldsTheWholeRun) {
    ConsultationRecorder* recorder = nullptr;
    const auto outcome = runRecorded({"n", "y"}, recorder);
    ConsultationReport report;
    report.dateTime = "2026-12-13 03:30";
    report.selected = {"finding 100001"};
    report.percentThreshold = 90;
    report.valueThreshold = 5;
    report.answers = recorder->answers();
    report.eliminations = recorder->eliminations();
    report.diagnosisGiven = true;
    report.ranking = outcome.candidates;
    ASSERT_EQ(outcome.candidates.size(), 1u);
    const std::string percent = std::to_string(outcome.candidates[0].percent);
    EXPECT_EQ(consultationReportText(report, kb),
              "VELM consultation report\n"
              "Date and time: 2026-12-13 03:30\n"
              "Knowledge base last changed: 03/04/2021, Beta (bob, pc2)\n"
              "\nSelected findings:\n  finding 100001\n"
              "\nThresholds: findings asked from 90% or from value 5\n"
              "\nQuestions and answers:\n"
              "  finding 100002? [Alpha]: n\n"
              "  finding 100003? [Beta]: y\n"
              "\nEliminated:\n  Alpha: Must have finding 100002\n"
              "\nResult:\n  " +
                  percent +
                  "%  Beta\n"
                  "\nThe certainty is the share of the attainable score a syndrome reached, not a "
                  "probability.\n"
                  "The knowledge base is sample content: this report is no clinical advice.\n");
}

TEST_F(ConsultationReportTest, RefusedRepliesAreNotRecordedAsAnswers) {
    ConsultationRecorder* recorder = nullptr;
    // "5" and "-5" are refused and the same box comes back; only "n" and "y" count.
    const auto outcome = runRecorded({"5", "n", "-5", "y"}, recorder);
    ASSERT_EQ(outcome.end, QuestioningEnd::Diagnosis);
    EXPECT_EQ(prompter.of(test::PromptEvent::Ask).size(), 4u);
    ASSERT_EQ(recorder->answers().size(), 2u);
    EXPECT_EQ(recorder->answers()[0].question, "finding 100002?");
    EXPECT_EQ(recorder->answers()[0].reply, "n");
    EXPECT_EQ(recorder->answers()[1].question, "finding 100003?");
    EXPECT_EQ(recorder->answers()[1].reply, "y");
}

class ConsultationProfileReport : public EngineTest {};

TEST_F(ConsultationProfileReport, RefusedProfileRepliesAreNotRecorded) {
    addSyndrome("A", {{110001, 90, 5}, {570015, 60, 3}, {120001, 95, 5}});
    addSyndrome("B", {{110001, 90, 5}, {570016, 70, 2}});
    prepare({"A", "B"}, {110001});
    prompter = ScriptedPrompter({"7", std::nullopt, "2", "y"});
    ConsultationRecorder recorder(prompter);
    QuestioningSession session(state, kb, index, recorder);
    session.open();
    session.go();
    ASSERT_EQ(recorder.answers().size(), 2u);
    EXPECT_EQ(recorder.answers()[0].reply.substr(0, 1), "2");
    EXPECT_EQ(recorder.answers()[0].syndrome, "");
    EXPECT_EQ(recorder.answers()[1].reply, "y");
}

TEST(ConsultationReportText, SaysWhenNothingWasConcluded) {
    KnowledgeBase kb;
    ConsultationReport report;
    report.diagnosisGiven = false;
    const std::string text = consultationReportText(report, kb);
    EXPECT_NE(text.find("Knowledge base last changed: no change recorded\n"), std::string::npos);
    EXPECT_NE(text.find("Questions and answers:\n  none\n"), std::string::npos);
    EXPECT_NE(text.find("Result:\n  questioning ended without a diagnosis\n"), std::string::npos);
    report.diagnosisGiven = true;
    report.ranking = {{"Gamma", 10, 100, 0}};
    EXPECT_NE(consultationReportText(report, kb).find("Result:\n  no definite diagnosis\n"),
              std::string::npos);
}

struct PromptCase {
    const char* prompt;
    const char* question;
};

class QuestionOfPrompt : public ::testing::TestWithParam<PromptCase> {};

TEST_P(QuestionOfPrompt, ReadsTheQuestionAsked) {
    EXPECT_EQ(questionOfPrompt(GetParam().prompt), GetParam().question);
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, QuestionOfPrompt,
    ::testing::Values(
        PromptCase{"QUESTION:   \r\n\r\nDOES YOUR PATIENT HAVE, \r\nPtosis?\r\n\r\n* Enter\r\n",
                   "Ptosis?"},
        PromptCase{"QUESTION:   \r\n\r\nIs the squint convergent?\r\n\r\n* Enter\r\n",
                   "Is the squint convergent?"},
        PromptCase{"QUESTION:   \r\n\r\nDOES YOUR PATIENT HAVE, \r\nLisch nodules?\r\n\r\nDoes "
                   "the patient has TWO or MORE of the following:\r\n[1] Yes\r\nEnter (1-2)",
                   "NF-I criteria (two or more signs), after: Lisch nodules?"},
        PromptCase{"  What is the refraction?\r\n[1] Myopia\r\nEnter (1-6)",
                   "What is the refraction?"},
        PromptCase{"What is the mode of inheritance in your patient?: \r\n\r\n1. Autosomal "
                   "recessive\r\nEnter (1-7) ",
                   "What is the mode of inheritance in your patient?"}));

struct ProfileReplyCase {
    const char* reply;
    const char* shown;
};

class ProfileReply : public ::testing::TestWithParam<ProfileReplyCase> {};

// A numbered reply is shown with the option it chose; anything else as typed.
TEST_P(ProfileReply, NamesTheChosenOption) {
    constexpr const char* kInheritance =
        "What is the mode of inheritance in your patient?: \r\n\r\n1. Autosomal recessive\r\n"
        "2. Autosomal dominant \r\n3. X-linked recessive\r\n\r\nEnter (1-7) ";
    constexpr const char* kSex =
        "What is the sex of your patient?: \r\n\r\n[1] Female\r\n[2] Male\r\n[3] skip\r\n";
    const std::string prompt = std::string(GetParam().reply).starts_with("s") ? kSex : kInheritance;
    const std::string reply = std::string(GetParam().reply).substr(1);
    EXPECT_EQ(profileReplyText(prompt, reply), GetParam().shown);
}

// The first letter picks the prompt: "i" inheritance, "s" sex.
INSTANTIATE_TEST_SUITE_P(Replies, ProfileReply,
                         ::testing::Values(ProfileReplyCase{"i3", "3 (X-linked recessive)"},
                                           ProfileReplyCase{"i2", "2 (Autosomal dominant)"},
                                           ProfileReplyCase{"i 1 ", "1 (Autosomal recessive)"},
                                           ProfileReplyCase{"s2", "2 (Male)"},
                                           ProfileReplyCase{"s9", "9"}, ProfileReplyCase{"i", ""},
                                           ProfileReplyCase{"i1.5", "1.5"},
                                           ProfileReplyCase{"ix", "x"}));

TEST(EliminationMessages, AreReadOnlyWhenWhole) {
    ConsultationElimination e;
    EXPECT_TRUE(readEliminationMessage("I want to remove Duane from my list because:\r\n\r\n"
                                       "Patients with Duane Syndrome\r\n\r\nShould not have X",
                                       e));
    EXPECT_EQ(e.syndrome, "Duane");
    EXPECT_EQ(e.reason, "Should not have X");
    EXPECT_FALSE(readEliminationMessage("I want to remove Duane", e));
    EXPECT_FALSE(readEliminationMessage("INCORRECT ENTERY...\r\n[Entery Should Be", e));
}

} // namespace
} // namespace velm
