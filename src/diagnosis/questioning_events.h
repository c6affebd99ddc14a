#pragma once
// What happens during a questioning run, as plain records: the engine hands each one to
// its listeners in the order it happens, beside (not through) the boxes the Prompter
// shows. Whoever needs to know what the run asked, what it was told and what it
// concluded listens here instead of reading the boxes' texts.

#include "diagnosis/final_diagnosis.h"
#include "kb/knowledge_base.h"
#include "kb/profile_groups.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velm {

// "&Go" was pressed: what the run starts from. The selection is a copy, since a
// diagnosis resets the state it came from.
struct QuestioningStarted {
    std::vector<std::string> selected; // the selected findings' texts, in selection order
    int percentThreshold = 0;
    int valueThreshold = 0;
    bool operator==(const QuestioningStarted&) const = default;
};

enum class QuestionKind {
    Finding,                   // whether the patient has the finding
    NeurofibromatosisCriteria, // the NF-I criteria, put after a finding of that candidate
};

// A question about a finding got a reply it accepts (a refused one is a ReplyRefused).
struct QuestionAsked {
    QuestionKind kind = QuestionKind::Finding;
    std::string syndrome; // the candidate it was put for
    FindingCode code = 0;
    std::string question;             // the finding's question text, as the list gives it
    std::optional<std::string> reply; // as typed; nothing for Cancel or Esc
    bool operator==(const QuestionAsked&) const = default;
};

// A reply the question does not take; the same question is put again.
struct ReplyRefused {
    std::optional<ProfileGroupId> profile; // the profile question refused it; else `code`'s
    FindingCode code = 0;
    std::optional<std::string> reply;
    bool operator==(const ReplyRefused&) const = default;
};

// A profile question got one of its options (the skip option included).
struct ProfileAnswered {
    ProfileGroupId group = ProfileGroupId::Laterality;
    int option = 0;    // 1-based; 0 for a number between two options, which chooses none
    std::string reply; // as typed
    bool operator==(const ProfileAnswered&) const = default;
};

enum class EliminationCause {
    DeniedFinding,   // "no" to a finding the candidate has in 99 % of cases
    ExcludedBy,      // a firm yes to a finding that rules the candidate out
    ProfileMismatch, // a profile option other than the one the candidate has in 99 %
};

struct SyndromeEliminated {
    std::string syndrome;
    EliminationCause cause = EliminationCause::DeniedFinding;
    FindingCode code = 0; // the finding (for a profile, the option's code) behind it
    std::string reason;   // the reason as the message gives it
    bool operator==(const SyndromeEliminated&) const = default;
};

enum class QuestioningEnd {
    Diagnosis, // a diagnosis message was shown and the diagnosis state was reset
    Exit,      // the user answered 9: no message, no reset
};

// The run is over. Diagnosis: the candidates in the order of the message with the
// percent it states (a decisive candidate first at 100, the others after it at 0).
// Exit: the candidates as they stand.
struct QuestioningEnded {
    QuestioningEnd end = QuestioningEnd::Diagnosis;
    std::vector<DiagnosisCandidate> ranking;
    bool operator==(const QuestioningEnded&) const = default;
};

using QuestioningEvent = std::variant<QuestioningStarted, QuestionAsked, ReplyRefused,
                                      ProfileAnswered, SyndromeEliminated, QuestioningEnded>;

class QuestioningListener {
  public:
    virtual ~QuestioningListener() = default;
    virtual void happened(const QuestioningEvent& event) = 0;
};

// Keeps every event of a run, in order.
class QuestioningLog : public QuestioningListener {
  public:
    void happened(const QuestioningEvent& event) override { events_.push_back(event); }
    const std::vector<QuestioningEvent>& events() const { return events_; }

  private:
    std::vector<QuestioningEvent> events_;
};

} // namespace velm
