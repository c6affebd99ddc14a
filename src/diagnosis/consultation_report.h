#pragma once
// The consultation report: what one questioning run asked, what the user answered, which
// syndromes it eliminated and why, and how it ranked the rest. It is made from the
// events the engine told while the run went on (a QuestioningLog listening to the
// session), so it holds what happened rather than what the boxes said; the report is
// plain text that the screen prints and saves and the command-line tool writes.

#include "diagnosis/final_diagnosis.h"
#include "diagnosis/questioning_events.h"
#include "kb/knowledge_base.h"

#include <span>
#include <string>
#include <vector>

namespace velm {

struct ConsultationAnswer {
    std::string syndrome; // the candidate the question was put for (empty for a profile)
    std::string question; // the finding or profile asked about
    std::string reply;    // as typed; "(cancelled)" for Cancel or Esc
    bool operator==(const ConsultationAnswer&) const = default;
};

struct ConsultationElimination {
    std::string syndrome;
    std::string reason;
    bool operator==(const ConsultationElimination&) const = default;
};

struct ConsultationReport {
    std::string dateTime;              // when the run ended, "YYYY-MM-DD HH:MM"
    std::vector<std::string> selected; // the selected findings
    int percentThreshold = 0;
    int valueThreshold = 0;
    std::vector<ConsultationAnswer> answers; // the accepted replies only
    std::vector<ConsultationElimination> eliminations;
    bool diagnosisGiven = false; // false when questioning was ended with 9
    std::vector<DiagnosisCandidate> ranking;
};

// The report of the run that told `events`, in the order told; it ended at `dateTime`.
ConsultationReport consultationReport(std::span<const QuestioningEvent> events,
                                      std::string dateTime);

// The reply to a profile question as the report gives it: with the name of the option it
// chose, "3 (X-linked recessive)", when it is that option's number; otherwise as typed.
std::string profileReplyText(const ProfileAnswered& answer);

// Now, in local time, as the report shows it: "YYYY-MM-DD HH:MM".
std::string consultationDateTimeNow();

// The report's text, lines ending in LF, in the knowledge base's own encoding.
std::string consultationReportText(const ConsultationReport& report, const KnowledgeBase& kb);

} // namespace velm
