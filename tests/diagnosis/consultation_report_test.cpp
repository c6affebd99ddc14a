// The events the questioning engine tells while a run goes on, and the consultation
// report made from them.

#include "diagnosis/consultation_report.h"
#include "diagnosis/questioning_events.h"
#include "engine_fixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <type_traits>
#include <variant>

namespace velm {

// Readable failures: one event per line.
void PrintTo(const QuestioningEvent& event, std::ostream* out) {
    const auto reply = [](const std::optional<std::string>& r) {
        return r ? '"' + *r + '"' : std::string("(none)");
    };
    std::visit(
        [&](const auto& e) {
            using Event = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<Event, QuestioningStarted>) {
                *out << "started " << e.selected.size() << " selected, " << e.percentThreshold
                     << "/" << e.valueThreshold;
            } else if constexpr (std::is_same_v<Event, QuestionAsked>) {
                *out << "asked " << static_cast<int>(e.kind) << " [" << e.syndrome << "] " << e.code
                     << " " << e.question << ": " << reply(e.reply);
            } else if constexpr (std::is_same_v<Event, ReplyRefused>) {
                *out << "refused " << (e.profile ? static_cast<int>(*e.profile) : -1) << " "
                     << e.code << ": " << reply(e.reply);
            } else if constexpr (std::is_same_v<Event, ProfileAnswered>) {
                *out << "profile " << static_cast<int>(e.group) << " option " << e.option << ": \""
                     << e.reply << '"';
            } else if constexpr (std::is_same_v<Event, SyndromeEliminated>) {
                *out << "eliminated " << e.syndrome << " " << static_cast<int>(e.cause) << " "
                     << e.code << ": " << e.reason;
            } else {
                *out << "ended " << static_cast<int>(e.end) << " with " << e.ranking.size();
            }
        },
        event);
}

namespace {

using test::EngineTest;
using test::PromptEvent;
using test::ScriptedPrompter;

class ConsultationEvents : public EngineTest {
  protected:
    // Alpha and Beta share the selected 100001; Alpha has 100002 in 99 % of cases, Beta
    // 100003 at value 6: both are asked at the thresholds 90 and 5.
    void SetUp() override {
        addSyndrome("Alpha", {{100001, 80, 5}, {100002, 99, 5}});
        addSyndrome("Beta", {{100001, 70, 5}, {100003, 90, 6}});
        kb.changeLog = {{"Alpha", "01/02/2020", "ann", "pc1"},
                        {"Beta", "03/04/2021", "bob", "pc2"}};
        prepare({"Alpha", "Beta"}, {100001});
    }
};

const QuestioningStarted kStarted{{"finding 100001"}, 90, 5};

TEST_F(ConsultationEvents, AWholeRunIsToldInOrder) {
    // "5" is refused and the question comes back; Cancel skips Beta's question.
    const auto outcome = run({"5", "n", std::nullopt});
    const std::vector<QuestioningEvent> expected{
        kStarted,
        ReplyRefused{std::nullopt, 100002, "5"},
        QuestionAsked{QuestionKind::Finding, "Alpha", 100002, "finding 100002", "n"},
        SyndromeEliminated{"Alpha", EliminationCause::DeniedFinding, 100002,
                           "Must have finding 100002"},
        QuestionAsked{QuestionKind::Finding, "Beta", 100003, "finding 100003", std::nullopt},
        // Beta: 70 x 5 of 101 + 350 + 540, less the skipped 90.
        QuestioningEnded{QuestioningEnd::Diagnosis, {{"Beta", 350, 901, 38}}},
    };
    EXPECT_EQ(log.events(), expected);
    EXPECT_EQ(outcome.candidates, std::get<QuestioningEnded>(expected.back()).ranking);
    // Listening changes nothing the user sees: three boxes, the refusal and the removal.
    EXPECT_EQ(prompter.of(PromptEvent::Ask).size(), 3u);
    EXPECT_EQ(prompter.messages().size(), 3u);
}

TEST_F(ConsultationEvents, AnswerNineEndsWithoutADiagnosis) {
    const auto outcome = run({"x"});
    ASSERT_EQ(log.events().size(), 3u);
    EXPECT_EQ(log.events()[1], QuestioningEvent(QuestionAsked{QuestionKind::Finding, "Alpha",
                                                              100002, "finding 100002", "x"}));
    EXPECT_EQ(log.events()[2],
              QuestioningEvent(QuestioningEnded{QuestioningEnd::Exit, outcome.candidates}));
    const ConsultationReport report = consultationReport(log.events(), "");
    EXPECT_FALSE(report.diagnosisGiven);
    EXPECT_EQ(report.answers, (std::vector<ConsultationAnswer>{{"Alpha", "finding 100002?", "x"}}));
}

TEST_F(ConsultationEvents, ReportTextHoldsTheWholeRun) {
    run({"n", "y"});
    EXPECT_EQ(consultationReportText(consultationReport(log.events(), "2026-12-13 03:30"), kb),
              "VELM consultation report\n"
              "Date and time: 2026-12-13 03:30\n"
              "Knowledge base last changed: 03/04/2021, Beta (bob, pc2)\n"
              "\nSelected findings:\n  finding 100001\n"
              "\nThresholds: findings asked from 90% or from value 5\n"
              "\nQuestions and answers:\n"
              "  finding 100002? [Alpha]: n\n"
              "  finding 100003? [Beta]: y\n"
              "\nEliminated:\n  Alpha: Must have finding 100002\n"
              "\nResult:\n  89%  Beta\n"
              "\nThe certainty is the share of the attainable score a syndrome reached, not a "
              "probability.\n"
              "The knowledge base is sample content: this report is no clinical advice.\n");
}

TEST_F(ConsultationEvents, RefusedRepliesAreNotRecordedAsAnswers) {
    // "5" and "-5" are refused and the same box comes back; only "n" and "y" count.
    run({"5", "n", "-5", "y"});
    EXPECT_EQ(prompter.of(PromptEvent::Ask).size(), 4u);
    const ConsultationReport report = consultationReport(log.events(), "");
    EXPECT_EQ(report.answers, (std::vector<ConsultationAnswer>{{"Alpha", "finding 100002?", "n"},
                                                               {"Beta", "finding 100003?", "y"}}));
}

class ConsultationProfileEvents : public ConsultationEvents {
  protected:
    void SetUp() override {
        addSyndrome("A", {{110001, 90, 5}, {570015, 99, 3}, {120001, 95, 5}});
        addSyndrome("B", {{110001, 90, 5}, {570016, 70, 2}});
        prepare({"A", "B"}, {110001});
    }
};

TEST_F(ConsultationProfileEvents, RefusedProfileRepliesAreToldAndLeftOutOfTheReport) {
    // "7" is no option of three, Cancel none at all; "2" (male) rules A out.
    run({"7", std::nullopt, "2"});
    const std::vector<QuestioningEvent> expected{
        QuestioningStarted{{"finding 110001"}, 90, 5},
        ReplyRefused{ProfileGroupId::Sex, 0, "7"},
        ReplyRefused{ProfileGroupId::Sex, 0, std::nullopt},
        ProfileAnswered{ProfileGroupId::Sex, 2, "2"},
        SyndromeEliminated{"A", EliminationCause::ProfileMismatch, 570015, "Should be females"},
        QuestioningEnded{QuestioningEnd::Diagnosis, {{"B", 590, 691, 85}}},
    };
    EXPECT_EQ(log.events(), expected);
    const ConsultationReport report = consultationReport(log.events(), "");
    EXPECT_EQ(report.answers, (std::vector<ConsultationAnswer>{
                                  {"", "What is the sex of your patient?", "2 (Male)"}}));
    EXPECT_EQ(report.eliminations,
              (std::vector<ConsultationElimination>{{"A", "Should be females"}}));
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

struct AnswerCase {
    QuestioningEvent event;
    ConsultationAnswer answer;
};

class ReportAnswer : public ::testing::TestWithParam<AnswerCase> {};

// Each question as the report words it: a finding as its box puts it, the NF-I criteria
// with the finding they followed, a profile question in one line.
TEST_P(ReportAnswer, WordsTheQuestionAsked) {
    const ConsultationReport report = consultationReport({&GetParam().event, 1}, "");
    ASSERT_EQ(report.answers.size(), 1u);
    EXPECT_EQ(report.answers[0], GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Questions, ReportAnswer,
    ::testing::Values(AnswerCase{QuestionAsked{QuestionKind::Finding, "Marfan", 1, "Ptosis", "y"},
                                 {"Marfan", "Ptosis?", "y"}},
                      AnswerCase{QuestionAsked{QuestionKind::Finding, "Duane", 2,
                                               "Is the squint convergent?", std::nullopt},
                                 {"Duane", "Is the squint convergent?", "(cancelled)"}},
                      AnswerCase{
                          QuestionAsked{QuestionKind::NeurofibromatosisCriteria, "NF", 3,
                                        "Lisch nodules", "1"},
                          {"NF", "NF-I criteria (two or more signs), after: Lisch nodules?", "1"}},
                      AnswerCase{ProfileAnswered{ProfileGroupId::Refraction, 1, "1"},
                                 {"", "Does the patient has?", "1 (Myopia/high myopia)"}},
                      AnswerCase{ProfileAnswered{ProfileGroupId::Inheritance, 7, "7"},
                                 {"", "What is the mode of inheritance in your patient?",
                                  "7 (Not known/skip)"}}));

struct ProfileReplyCase {
    ProfileGroupId group;
    int option;
    const char* reply;
    const char* shown;
};

class ProfileReply : public ::testing::TestWithParam<ProfileReplyCase> {};

// A reply that is the option's number is shown with the option's name; anything else as
// typed.
TEST_P(ProfileReply, NamesTheChosenOption) {
    const auto& c = GetParam();
    EXPECT_EQ(profileReplyText({c.group, c.option, c.reply}), c.shown);
}

constexpr auto kInheritance = ProfileGroupId::Inheritance;
constexpr auto kSex = ProfileGroupId::Sex;

INSTANTIATE_TEST_SUITE_P(
    Replies, ProfileReply,
    ::testing::Values(ProfileReplyCase{kInheritance, 3, "3", "3 (X-linked recessive)"},
                      ProfileReplyCase{kInheritance, 2, "2", "2 (Autosomal dominant)"},
                      ProfileReplyCase{kInheritance, 1, " 1 ", "1 (Autosomal recessive)"},
                      ProfileReplyCase{kSex, 2, "2", "2 (Male)"},
                      ProfileReplyCase{kSex, 3, "3", "3 (skip)"},
                      ProfileReplyCase{kSex, 9, "9", "9"},
                      ProfileReplyCase{kInheritance, 0, "", ""},
                      ProfileReplyCase{kInheritance, 0, "1.5", "1.5"},
                      ProfileReplyCase{kInheritance, 2, "02", "02"},
                      ProfileReplyCase{kInheritance, 2, "2x", "2x"}));

} // namespace
} // namespace velm
