#pragma once
// The consultation report: what one questioning run asked, what the user answered, which
// syndromes it eliminated and why, and how it ranked the rest. The recorder sits between
// the questioning engine and the prompter that shows its boxes, so the run is recorded
// exactly as the user saw it; the report is plain text that the screen prints and saves
// and the command-line tool writes.

#include "diagnosis/final_diagnosis.h"
#include "diagnosis/prompter.h"
#include "diagnosis/question_engine.h"
#include "kb/knowledge_base.h"

#include <string>
#include <vector>

namespace velm {

struct ConsultationAnswer {
    std::string syndrome; // the candidate the question was put for (empty for a profile)
    std::string question; // the finding or profile asked about
    std::string reply;    // as typed; "(cancelled)" for Cancel or Esc
};

struct ConsultationElimination {
    std::string syndrome;
    std::string reason;
};

// Reads the syndrome and the reason from an elimination message; false for any other.
bool readEliminationMessage(const std::string& text, ConsultationElimination& elimination);

// The reply to a profile question with the option it chose: "3 (X-linked recessive)"; any
// other reply as typed.
std::string profileReplyText(const std::string& prompt, const std::string& reply);

// The question a box asks, in one line: the finding of an ordinary question, the
// criteria of the NF-I question, the first line of a profile question.
std::string questionOfPrompt(const std::string& prompt);

class ConsultationRecorder : public Prompter {
  public:
    // Every box and display goes on to `shown`.
    explicit ConsultationRecorder(Prompter& shown) : shown_(shown) {}

    std::optional<std::string> ask(const std::string& prompt, const std::string& title,
                                   const std::string& defaultReply,
                                   std::optional<TwipsPosition> position) override;
    void message(const std::string& text, const std::string& title, MessageIcon icon) override;
    void showAsking(const std::string& syndrome, int percent, int value) override;
    void writeWatch(const std::string& text) override;
    bool wantsEveryWatchWrite() const override { return shown_.wantsEveryWatchWrite(); }

    const std::vector<ConsultationAnswer>& answers() const { return answers_; }
    const std::vector<ConsultationElimination>& eliminations() const { return eliminations_; }

  private:
    Prompter& shown_;
    std::vector<ConsultationAnswer> answers_;
    std::vector<ConsultationElimination> eliminations_;
    std::string asking_;
    // The box last put, and whether anything but its refusal came after it: the same
    // box put again with nothing in between means its reply was refused.
    std::string lastPrompt_;
    bool movedOnSinceLastAsk_ = true;
};

struct ConsultationReport {
    std::string dateTime;              // when the run ended, "YYYY-MM-DD HH:MM"
    std::vector<std::string> selected; // the selected findings
    int percentThreshold = 0;
    int valueThreshold = 0;
    std::vector<ConsultationAnswer> answers;
    std::vector<ConsultationElimination> eliminations;
    bool diagnosisGiven = false; // false when questioning was ended with 9
    std::vector<DiagnosisCandidate> ranking;
};

// What is known when "&Go" is pressed: the selected findings and the thresholds.
ConsultationReport startConsultationReport(const DiagnosisState& state);
// What the run added: its questions, eliminations and result, and when it ended.
void finishConsultationReport(ConsultationReport& report, const ConsultationRecorder& recorder,
                              const QuestioningOutcome& outcome, std::string dateTime);
// Now, in local time, as the report shows it: "YYYY-MM-DD HH:MM".
std::string consultationDateTimeNow();

// The report's text, lines ending in LF, in the knowledge base's own encoding.
std::string consultationReportText(const ConsultationReport& report, const KnowledgeBase& kb);

} // namespace velm
