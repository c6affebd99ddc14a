#pragma once
// The questioning engine: initial scores when the questioning screen opens, then on
// "&Go" the question loop over the candidate findings list with its ordinary and profile
// questions, the elimination rules and the final diagnosis. It talks to the user only
// through a Prompter, so the whole run can be driven headless.

#include "diagnosis/diagnosis_state.h"
#include "diagnosis/final_diagnosis.h"
#include "diagnosis/prompter.h"
#include "diagnosis/questioning_events.h"
#include "kb/box_titles.h"
#include "kb/kb_index.h"
#include "kb/knowledge_base.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace velm {

// Syndromes with rules of their own.
inline constexpr const char* kNeurofibromatosis1 =
    "Neurofibromatosis -I (NF-I)- von Reclinghausen disease";
inline constexpr const char* kNeurofibromatosis2 = "Neurofibromatosis -II (NF - II)";
inline constexpr const char* kDuane = "Duane";

inline constexpr const char* kOrdinaryQuestionDefault = "N";
inline constexpr const char* kIncorrectEntryMessage =
    "INCORRECT ENTERY...\r\n[Entery Should Be Between +1 and -1]";

// A finding's question text as its question puts it: with a question mark at the end.
std::string questionAsAsked(const std::string& questionText);
// The prompt of an ordinary question about a finding with this question text.
std::string ordinaryQuestionPrompt(const std::string& questionText);
// The NF-I criteria question, following the ordinary question just put.
std::string neurofibromatosisCriteriaPrompt(const std::string& lastQuestionPrompt);

struct QuestioningOutcome {
    QuestioningEnd end = QuestioningEnd::Diagnosis;
    // Diagnosis: the candidates in the order of the message with the percent it states
    // (the decisive candidate first at 100, the others after it at 0). Exit: the
    // candidates as they stand.
    std::vector<DiagnosisCandidate> candidates;
};

// One opening of the questioning screen. The diagnosis state (candidate list and
// tables, candidate findings list, asked findings, thresholds) is the application's;
// the session keeps what lives only while the screen is open.
class QuestioningSession {
  public:
    QuestioningSession(DiagnosisState& state, const KnowledgeBase& kb,
                       const KnowledgeBaseIndex& index, Prompter& prompter);

    // Opening the screen: each candidate's maximum becomes its syndrome's weight total and
    // its initial score the sum of percent x value of the selected findings (for a text
    // with several codes, the first code the candidate holds); then the watch window is
    // written.
    void open();

    // "&Go": the question loop, up to the final diagnosis or the answer 9.
    QuestioningOutcome go();

    // `listener` is told every event of the runs from now on, after the listeners added
    // before it; it must outlive the session.
    void addListener(QuestioningListener& listener) { listeners_.push_back(&listener); }

  private:
    struct Located {
        int row = 0; // the candidate's syndrome
        std::int16_t percent = 0;
        std::int16_t value = 0;
    };
    struct CurrentFinding {
        FindingCode code = 0;
        std::string text;          // the question text as taken from the list
        bool selected = false;     // as taken from the list
        bool alreadyAsked = false; // set once nobody is to be asked about it in this pass
        double answer = 0;
        bool eliminate = false;
        bool restart = false;
        bool record = true;
    };
    enum class Flow { Continue, RunEnded };

    int candidateCount() const { return static_cast<int>(state_.candidates.size()); }
    Candidate& candidate(int position) {
        return state_.candidates[static_cast<std::size_t>(position)];
    }
    // Which candidates hold a code, so that dealing with a finding visits only those.
    void indexCandidateFindings();
    void indexCandidatePositions();
    std::vector<int> holderPositions(FindingCode code, int from) const;
    std::optional<Located> locate(int candidate, FindingCode code);

    Flow dealWithFinding(CurrentFinding& finding);
    Flow ordinaryQuestion(CurrentFinding& finding, int& candidate, int& passEnd,
                          const Located& entry);
    std::optional<double> askOrdinary(const CurrentFinding& finding, const std::string& syndrome);
    void applyAnswer(CurrentFinding& finding, int& candidate, int& passEnd, const Located& entry);
    bool removeDuaneIfPresent(const CurrentFinding& finding, int& candidate, int& passEnd,
                              bool& currentRemoved);
    bool putProfileQuestion(int groupIndex);
    void recordFinding(const CurrentFinding& finding, std::size_t position);
    bool sameListing(const CurrentFinding& finding, const CandidateFinding& entry) const;
    std::vector<int> dropEliminatedCandidates();

    QuestioningOutcome finalDiagnosis(int decisiveCandidate, const std::string& reason);
    QuestioningOutcome exitOutcome();

    void writeWatch();
    void flushWatch();
    void setScore(Candidate& candidate, double score);
    std::optional<std::string> ask(const std::string& prompt, const std::string& title,
                                   const std::string& defaultReply,
                                   std::optional<TwipsPosition> position);
    void tell(const std::string& text, const std::string& title, MessageIcon icon);
    void announce(const QuestioningEvent& event);
    void eliminate(Candidate& candidate, EliminationCause cause, FindingCode code,
                   const std::string& reason);

    DiagnosisState& state_;
    const KnowledgeBase& kb_;
    const KnowledgeBaseIndex& index_;
    Prompter& prompter_;
    std::vector<QuestioningListener*> listeners_;

    bool updatedWording_ = false;
    bool exclusionMark_ = false;
    std::string exclusionText_; // the question text of the finding that set the mark last
    FindingCode exclusionCode_ = 0;
    std::array<bool, 9> profileAsked_{};
    // Candidate rows and finding codes whose threshold reduction this run has applied.
    std::unordered_set<std::uint64_t> thresholdReduced_;
    std::string lastQuestionPrompt_;
    QuestioningOutcome lastOutcome_;

    std::unordered_map<FindingCode, std::vector<int>> rowsWithCode_; // candidates' rows
    std::vector<int> firstPositionOfRow_;  // per syndrome row: first candidate, or -1
    std::vector<int> nextPositionSameRow_; // per candidate: next one of the same row, or -1

    // A watch-window write not yet shown (for prompters that only show the latest one).
    // Its scores are the candidates' own, except where one has changed since: the log
    // keeps each such candidate's score as it was written.
    bool watchPending_ = false;
    bool pendingUpdatedWording_ = false;
    std::vector<std::pair<const Candidate*, std::int16_t>> scoresAsWritten_;
    std::vector<std::int16_t> shownScores_;
};

} // namespace velm
