#include "diagnosis/question_engine.h"

#include "diagnosis/candidate_findings.h"
#include "diagnosis/profile_questions.h"
#include "diagnosis/selection.h"
#include "diagnosis/watch_window.h"
#include "kb/number_format.h"
#include "kb/reply_reading.h"

#include <algorithm>
#include <cmath>

namespace velm {

namespace {

constexpr FindingCode kDuaneCodes[] = {120002, 130027};
// A firm yes to either, or either being selected, rules out NF-II.
constexpr FindingCode kExclusionCodes[] = {170031, 200011};
constexpr double kDecisiveCredit = 1000;
constexpr double kNeurofibromatosisCredit = 10000;

bool isOneOf(FindingCode code, std::span<const FindingCode> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::uint64_t rowAndCode(int row, FindingCode code) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) |
           static_cast<std::uint32_t>(code);
}

constexpr TwipsPosition kProfileQuestionPlace{kProfileQuestionLeftTwips, kProfileQuestionTopTwips};

bool endsInQuestionMark(const std::string& questionText) {
    return !questionText.empty() && questionText.back() == '?';
}

} // namespace

std::string questionAsAsked(const std::string& questionText) {
    return endsInQuestionMark(questionText) ? questionText : questionText + "?";
}

std::string ordinaryQuestionPrompt(const std::string& questionText) {
    std::string prompt = "QUESTION:   \r\n\r\n";
    if (!endsInQuestionMark(questionText)) {
        prompt += "DOES YOUR PATIENT HAVE, \r\n";
    }
    prompt += questionAsAsked(questionText);
    prompt += "\r\n\r\n"
              "* Enter 'Y' or 'y' or '1' for YES\r\n"
              "* Enter 'N' or 'n' or '-1' for NO\r\n"
              "* If uncertain about presence: enter a value between '0.1 to 0.9' instead of "
              "YES\r\n"
              "* If uncertain about absence: enter a value between '-0.1 to -0.9' instead of "
              "NO\r\n"
              "* Enter 'S' or 's' or '0' or click 'Esc' to skip this question\r\n"
              "* Enter  'X' or 'x' or '9' to end questioning/restart from fresh\r\n"
              "* Then Press 'Enter' to accept your entry\r\n"
              "\r\n";
    return prompt;
}

std::string neurofibromatosisCriteriaPrompt(const std::string& lastQuestionPrompt) {
    return lastQuestionPrompt + "Does the patient has TWO or MORE of the following:\r\n"
                                "5 cafe-au-lait spots\r\n"
                                "Multiple neurofibromas\r\n"
                                "Plexiform neuroma\r\n"
                                "Lisch iris nodules\r\n"
                                "Optic glioma\r\n"
                                "Skeletal dysplasia\r\n"
                                "Affected first degree relative\r\n"
                                "[1] Yes\r\n"
                                "[2] No\r\n"
                                "\r\n"
                                "Enter (1-2)";
}

QuestioningSession::QuestioningSession(DiagnosisState& state, const KnowledgeBase& kb,
                                       const KnowledgeBaseIndex& index, Prompter& prompter)
    : state_(state), kb_(kb), index_(index), prompter_(prompter) {}

void QuestioningSession::indexCandidateFindings() {
    rowsWithCode_.clear();
    std::vector<bool> seen(static_cast<std::size_t>(kb_.syndromeCount()) + 1, false);
    for (const Candidate& candidate : state_.candidates) {
        const int row = index_.syndromeRow(candidate.name);
        if (row <= 0 || seen[static_cast<std::size_t>(row)]) {
            continue;
        }
        seen[static_cast<std::size_t>(row)] = true;
        for (const SyndromeFinding& entry : kb_.syndrome(row).findings) {
            auto& rows = rowsWithCode_[entry.code];
            if (rows.empty() || rows.back() != row) {
                rows.push_back(row);
            }
        }
    }
    indexCandidatePositions();
}

void QuestioningSession::indexCandidatePositions() {
    firstPositionOfRow_.assign(static_cast<std::size_t>(kb_.syndromeCount()) + 1, -1);
    nextPositionSameRow_.assign(state_.candidates.size(), -1);
    for (int c = candidateCount() - 1; c >= 0; --c) {
        const int row = index_.syndromeRow(candidate(c).name);
        if (row <= 0) {
            continue;
        }
        nextPositionSameRow_[static_cast<std::size_t>(c)] =
            firstPositionOfRow_[static_cast<std::size_t>(row)];
        firstPositionOfRow_[static_cast<std::size_t>(row)] = c;
    }
}

std::vector<int> QuestioningSession::holderPositions(FindingCode code, int from) const {
    std::vector<int> positions;
    const auto it = rowsWithCode_.find(code);
    if (it == rowsWithCode_.end()) {
        return positions;
    }
    for (const int row : it->second) {
        for (int c = firstPositionOfRow_[static_cast<std::size_t>(row)]; c >= 0;
             c = nextPositionSameRow_[static_cast<std::size_t>(c)]) {
            if (c >= from) {
                positions.push_back(c);
            }
        }
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

// The maximum is not touched here: it is the weight total from the opening of the screen
// on, lowered by the threshold and skip reductions, which must accumulate.
std::optional<QuestioningSession::Located> QuestioningSession::locate(int position,
                                                                      FindingCode code) {
    const Candidate& c = candidate(position);
    if (c.eliminated) {
        return std::nullopt;
    }
    const int row = index_.syndromeRow(c.name);
    if (row <= 0) {
        return std::nullopt;
    }
    const int at = index_.findingPosition(row, code);
    if (at < 0) {
        return std::nullopt;
    }
    const SyndromeFinding& entry = kb_.syndrome(row).findings[static_cast<std::size_t>(at)];
    return Located{row, entry.percent, entry.value};
}

void QuestioningSession::open() {
    updatedWording_ = false;
    for (Candidate& c : state_.candidates) {
        if (const int row = index_.syndromeRow(c.name); row > 0) {
            c.maximum = roundToInt16(kb_.syndrome(row).weightTotal);
        }
    }
    for (const auto& codes : selectedFindingCodes(state_, kb_)) {
        for (int c = 0; c < candidateCount(); ++c) {
            for (const FindingCode code : codes) {
                if (const auto entry = locate(c, code)) {
                    Candidate& current = candidate(c);
                    setScore(current, static_cast<double>(current.score) +
                                          static_cast<double>(entry->percent) * entry->value);
                    break;
                }
            }
        }
    }
    writeWatch();
    flushWatch();
}

QuestioningOutcome QuestioningSession::go() {
    updatedWording_ = false;
    profileAsked_ = {};
    announce(
        QuestioningStarted{selectedTexts(state_), state_.percentThreshold, state_.valueThreshold});
    thresholdReduced_.clear();
    // A selected finding of a profile group already answers that group's question.
    for (const auto& codes : selectedFindingCodes(state_, kb_)) {
        for (const FindingCode code : codes) {
            if (const ProfileGroup* group = profileGroupOf(code)) {
                profileAsked_[static_cast<std::size_t>(group->id)] = true;
            }
        }
    }
    indexCandidateFindings();
    for (;;) {
        const std::size_t passLength = state_.candidateFindings.size();
        if (passLength == 0) {
            return finalDiagnosis(-1, {});
        }
        bool restarted = false;
        for (std::size_t position = 0; position < passLength; ++position) {
            // The list may have been rebuilt shorter; what lies beyond it is used up.
            if (position >= state_.candidateFindings.size()) {
                continue;
            }
            const CandidateFinding& entry = state_.candidateFindings[position];
            if (entry.code == 0 || (entry.text.empty() && !entry.selected && !entry.asked)) {
                continue;
            }
            CurrentFinding finding;
            finding.code = entry.code;
            finding.text = entry.text;
            finding.selected = entry.selected;
            finding.alreadyAsked = entry.asked;
            if (dealWithFinding(finding) == Flow::RunEnded) {
                return lastOutcome_;
            }
            if (!finding.record) {
                continue;
            }
            recordFinding(finding, position);
            if (finding.restart) {
                dropEliminatedCandidates();
                buildCandidateFindingsList(state_, kb_, index_);
                writeWatch();
                restarted = true;
                break;
            }
        }
        if (!restarted) {
            return finalDiagnosis(-1, {});
        }
    }
}

QuestioningSession::Flow QuestioningSession::dealWithFinding(CurrentFinding& finding) {
    if (finding.selected && !finding.alreadyAsked) {
        if (isOneOf(finding.code, kExclusionCodes)) {
            exclusionMark_ = true;
            exclusionText_ = finding.text;
            exclusionCode_ = finding.code;
        }
        finding.alreadyAsked = true;
        return Flow::Continue;
    }

    const ProfileGroup* group = profileGroupOf(finding.code);
    int passEnd = candidateCount();
    // The candidates are gone through in list order; those without the finding would
    // be passed over, so only the holders are visited.
    std::vector<int> holders = holderPositions(finding.code, 0);
    std::size_t next = 0;
    while (next < holders.size()) {
        int c = holders[next++];
        if (c >= passEnd || c >= candidateCount()) {
            break;
        }
        const auto entry = locate(c, finding.code);
        if (!entry) {
            continue;
        }
        if (group != nullptr) {
            const auto groupIndex = static_cast<int>(group->id);
            if (!profileAsked_[static_cast<std::size_t>(groupIndex)] &&
                putProfileQuestion(groupIndex)) {
                finding.restart = true;
            }
            break;
        }
        const int countBefore = candidateCount();
        if (ordinaryQuestion(finding, c, passEnd, *entry) == Flow::RunEnded) {
            return Flow::RunEnded;
        }
        if (candidateCount() != countBefore) {
            // Candidates were dropped under the pass: go on after the current one.
            holders = holderPositions(finding.code, c + 1);
            next = 0;
        }
    }
    return Flow::Continue;
}

std::optional<double> QuestioningSession::askOrdinary(const CurrentFinding& finding,
                                                      const std::string& syndrome) {
    lastQuestionPrompt_ = ordinaryQuestionPrompt(finding.text);
    for (;;) {
        const auto reply =
            ask(lastQuestionPrompt_, kExpertSystemTitle, kOrdinaryQuestionDefault, std::nullopt);
        if (const auto answer = acceptedOrdinaryAnswer(reply)) {
            announce(
                QuestionAsked{QuestionKind::Finding, syndrome, finding.code, finding.text, reply});
            return answer;
        }
        announce(ReplyRefused{std::nullopt, finding.code, reply});
        tell(kIncorrectEntryMessage, "", MessageIcon::None);
    }
}

QuestioningSession::Flow QuestioningSession::ordinaryQuestion(CurrentFinding& finding,
                                                              int& candidate, int& passEnd,
                                                              const Located& entry) {
    if (!finding.alreadyAsked) {
        if (entry.percent < state_.percentThreshold && entry.value < state_.valueThreshold) {
            // Once per candidate and finding in a run: a finding left unrecorded here
            // comes back after a restart.
            if (thresholdReduced_.insert(rowAndCode(entry.row, finding.code)).second) {
                auto& maximum = this->candidate(candidate).maximum;
                maximum = roundToInt16(static_cast<double>(maximum) -
                                       static_cast<double>(entry.percent) * entry.value);
            }
            if (candidate == passEnd - 1) {
                finding.record = false;
            }
            return Flow::Continue;
        }
        flushWatch();
        const std::string& syndrome = this->candidate(candidate).name;
        prompter_.showAsking(syndrome, entry.percent, entry.value);
        finding.answer = *askOrdinary(finding, syndrome);
        if (finding.answer == kEndQuestioningAnswer) {
            lastOutcome_ = exitOutcome();
            return Flow::RunEnded;
        }
        if (finding.answer == 1.0 && entry.value == 9) {
            lastOutcome_ = finalDiagnosis(candidate, finding.text);
            return Flow::RunEnded;
        }
        finding.alreadyAsked = true;
    }
    applyAnswer(finding, candidate, passEnd, entry);
    return Flow::Continue;
}

void QuestioningSession::applyAnswer(CurrentFinding& finding, int& candidate, int& passEnd,
                                     const Located& entry) {
    const double a = finding.answer;
    const double p = entry.percent;
    const double v = entry.value;
    {
        Candidate& current = this->candidate(candidate);
        auto& maximum = current.maximum;
        if (a > 0) {
            setScore(current, current.score + p * v * a);
        } else if (a < 0) {
            setScore(current, current.score + p * a);
        } else {
            maximum = roundToInt16(maximum - p);
        }
    }
    if (a < 0 && entry.percent == 99) {
        finding.eliminate = true;
    }

    bool currentRemoved = false;
    if (isOneOf(finding.code, kDuaneCodes)) {
        // The candidate findings list has been rebuilt under the pass; the next pass
        // starts over it from the top instead of going on by position.
        if (removeDuaneIfPresent(finding, candidate, passEnd, currentRemoved)) {
            finding.restart = true;
        }
    }
    if (!currentRemoved) {
        Candidate& current = this->candidate(candidate);
        if (a > 0 && entry.value == 9) {
            setScore(current, current.score + a * kDecisiveCredit);
        }
        // Both codes are signs of NF-I: their presence rules NF-II out.
        if (a == 1.0 && isOneOf(finding.code, kExclusionCodes)) {
            exclusionMark_ = true;
            exclusionText_ = finding.text;
            exclusionCode_ = finding.code;
        }
        if (current.name == kNeurofibromatosis1) {
            const auto reply =
                ask(neurofibromatosisCriteriaPrompt(lastQuestionPrompt_), kProfileQuestionTitle,
                    kProfileQuestionDefault, kProfileQuestionPlace);
            announce(QuestionAsked{QuestionKind::NeurofibromatosisCriteria, current.name,
                                   finding.code, finding.text, reply});
            if (leadingNumber(reply.value_or(std::string())) == 1.0) {
                setScore(current, current.score + kNeurofibromatosisCredit);
            }
        }
        EliminationCause cause = EliminationCause::DeniedFinding;
        FindingCode because = finding.code;
        std::string reason;
        if (current.name == kNeurofibromatosis2 && exclusionMark_) {
            // The mark's reason goes before a 99 % "no" met in the same step.
            finding.eliminate = true;
            exclusionMark_ = false;
            cause = EliminationCause::ExcludedBy;
            because = exclusionCode_;
            reason = "Should not have " + exclusionText_;
        }
        if (finding.eliminate) {
            if (reason.empty()) {
                reason = eliminationReason(finding.code, 0, finding.text);
            }
            eliminate(current, cause, because, reason);
            finding.eliminate = false;
            finding.restart = true;
        }
    }
    writeWatch();
}

bool QuestioningSession::removeDuaneIfPresent(const CurrentFinding& finding, int& candidate,
                                              int& passEnd, bool& currentRemoved) {
    if (finding.answer != 1.0) {
        return false;
    }
    const auto it =
        std::find_if(state_.candidates.begin(), state_.candidates.end(),
                     [](const Candidate& c) { return !c.eliminated && c.name == kDuane; });
    if (it == state_.candidates.end()) {
        return false;
    }
    eliminate(*it, EliminationCause::ExcludedBy, finding.code, "Should not have " + finding.text);
    const std::vector<int> removed = dropEliminatedCandidates();
    // Keep the pass on the same candidates: the one being scored stays current and the
    // pass goes on with the one that followed it.
    const int current = candidate;
    const auto before =
        std::count_if(removed.begin(), removed.end(), [&](int r) { return r < current; });
    const auto beforeEnd =
        std::count_if(removed.begin(), removed.end(), [&](int r) { return r < passEnd; });
    currentRemoved = std::find(removed.begin(), removed.end(), current) != removed.end();
    candidate -= static_cast<int>(before) + (currentRemoved ? 1 : 0);
    passEnd -= static_cast<int>(beforeEnd);
    buildCandidateFindingsList(state_, kb_, index_);
    writeWatch();
    return true;
}

bool QuestioningSession::putProfileQuestion(int groupIndex) {
    const ProfileGroup& group = profileGroup(static_cast<ProfileGroupId>(groupIndex));
    profileAsked_[static_cast<std::size_t>(groupIndex)] = true;
    for (CandidateFinding& entry : state_.candidateFindings) {
        if (profileGroupOf(entry.code) == &group) {
            entry.asked = true;
        }
    }

    const int skip = group.skipOption();
    double answer = 0;
    for (;;) {
        const auto reply = ask(group.prompt, kProfileQuestionTitle, kProfileQuestionDefault,
                               kProfileQuestionPlace);
        answer = leadingNumber(reply.value_or(std::string()));
        if (answer >= 1 && answer <= skip) {
            // A number between two options is taken but chooses none of them.
            const int option = answer == std::floor(answer) ? static_cast<int>(answer) : 0;
            announce(ProfileAnswered{group.id, option, reply.value_or("")});
            break;
        }
        announce(ReplyRefused{group.id, 0, reply});
    }

    int eliminated = 0;
    const int count = candidateCount();
    for (int c = 0; c < count; ++c) {
        Candidate& current = candidate(c);
        for (int option = 1; option < skip; ++option) {
            const FindingCode code = group.codes[static_cast<std::size_t>(option - 1)];
            const auto entry = locate(c, code);
            if (!entry) {
                continue;
            }
            if (answer == option) {
                // The candidate's own percent for the option it shares with the patient.
                setScore(current,
                         current.score + static_cast<double>(entry->percent) * entry->value);
            }
            if (answer == skip) {
                current.maximum =
                    roundToInt16(current.maximum - static_cast<double>(entry->percent));
            }
            if (entry->percent == 99 && answer != option && answer != skip) {
                eliminate(current, EliminationCause::ProfileMismatch, code,
                          eliminationReason(code, option, {}));
                ++eliminated;
            }
        }
    }
    return eliminated > 0;
}

void QuestioningSession::recordFinding(const CurrentFinding& finding, std::size_t position) {
    state_.askedFindings.push_back(finding.code);
    for (std::size_t i = position; i < state_.candidateFindings.size(); ++i) {
        CandidateFinding& entry = state_.candidateFindings[i];
        if (sameListing(finding, entry)) {
            entry = CandidateFinding{};
        }
    }
}

// Whether a list entry reads as the finding being dealt with now does: both "Already
// asked", or both the same selected finding's text, or both the same plain text.
bool QuestioningSession::sameListing(const CurrentFinding& finding,
                                     const CandidateFinding& entry) const {
    if (finding.alreadyAsked || entry.asked) {
        return finding.alreadyAsked && entry.asked;
    }
    if (entry.code == 0 && entry.text.empty()) {
        return false; // used up already
    }
    return finding.selected == entry.selected && finding.text == entry.text;
}

std::vector<int> QuestioningSession::dropEliminatedCandidates() {
    std::vector<int> removed;
    std::size_t kept = 0;
    auto& candidates = state_.candidates;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i].eliminated) {
            removed.push_back(static_cast<int>(i));
            continue;
        }
        if (kept != i) {
            candidates[kept] = std::move(candidates[i]);
        }
        ++kept;
    }
    candidates.resize(kept);
    scoresAsWritten_.clear(); // the candidates moved; a new write follows at once
    if (!removed.empty()) {
        indexCandidatePositions();
    }
    return removed;
}

QuestioningOutcome QuestioningSession::finalDiagnosis(int decisiveCandidate,
                                                      const std::string& reason) {
    watchPending_ = false;
    prompter_.writeWatch({});

    QuestioningOutcome outcome;
    outcome.end = QuestioningEnd::Diagnosis;
    std::vector<DiagnosisCandidate>& candidates = outcome.candidates;
    for (const Candidate& c : state_.candidates) {
        candidates.push_back({c.name, c.score, c.maximum, 0});
    }

    if (candidates.empty()) {
        const DiagnosisMessage message = noCandidateLeftMessage();
        tell(message.text, message.title, MessageIcon::None);
    } else if (decisiveCandidate >= 0) {
        const auto d = static_cast<std::size_t>(decisiveCandidate);
        candidates[d].percent = 100;
        std::rotate(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(d),
                    candidates.begin() + static_cast<std::ptrdiff_t>(d) + 1);
        const DiagnosisMessage message =
            decisiveDiagnosisMessage(state_.candidates[d].name, reason);
        tell(message.text, message.title, MessageIcon::Information);
    } else {
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            candidates[c].percent = certaintyPercent(candidates[c].score, candidates[c].maximum);
            state_.candidates[c].percent = candidates[c].percent;
        }
        sortByCertainty(candidates);
        const DiagnosisMessage message = diagnosisMessage(candidates);
        tell(message.text, message.title,
             message.informationIcon ? MessageIcon::Information : MessageIcon::None);
    }

    announce(QuestioningEnded{outcome.end, outcome.candidates});
    ResetDiagnosis(state_, kb_);
    return outcome;
}

QuestioningOutcome QuestioningSession::exitOutcome() {
    watchPending_ = false;
    QuestioningOutcome outcome;
    outcome.end = QuestioningEnd::Exit;
    for (const Candidate& c : state_.candidates) {
        outcome.candidates.push_back({c.name, c.score, c.maximum, c.percent});
    }
    announce(QuestioningEnded{outcome.end, outcome.candidates});
    return outcome;
}

void QuestioningSession::writeWatch() {
    if (state_.candidates.empty()) {
        watchPending_ = false;
        prompter_.writeWatch({});
        return;
    }
    pendingUpdatedWording_ = updatedWording_;
    scoresAsWritten_.clear();
    watchPending_ = true;
    updatedWording_ = true;
    if (prompter_.wantsEveryWatchWrite()) {
        flushWatch();
    }
}

void QuestioningSession::flushWatch() {
    if (!watchPending_) {
        return;
    }
    watchPending_ = false;
    shownScores_.resize(state_.candidates.size());
    std::transform(state_.candidates.begin(), state_.candidates.end(), shownScores_.begin(),
                   [](const Candidate& c) { return c.score; });
    for (const auto& [changed, written] : scoresAsWritten_) {
        shownScores_[static_cast<std::size_t>(changed - state_.candidates.data())] = written;
    }
    scoresAsWritten_.clear();
    prompter_.writeWatch(watchWindowText(state_.candidates, shownScores_, pendingUpdatedWording_));
}

// Every score change goes through here, so that a write not yet shown keeps showing the
// scores it was made with. (Candidates are dropped only right before a new write.)
void QuestioningSession::setScore(Candidate& candidate, double score) {
    if (watchPending_ && std::none_of(scoresAsWritten_.begin(), scoresAsWritten_.end(),
                                      [&](const auto& e) { return e.first == &candidate; })) {
        scoresAsWritten_.emplace_back(&candidate, candidate.score);
    }
    candidate.score = roundToInt16(score);
}

std::optional<std::string> QuestioningSession::ask(const std::string& prompt,
                                                   const std::string& title,
                                                   const std::string& defaultReply,
                                                   std::optional<TwipsPosition> position) {
    flushWatch();
    return prompter_.ask(prompt, title, defaultReply, position);
}

void QuestioningSession::tell(const std::string& text, const std::string& title, MessageIcon icon) {
    flushWatch();
    prompter_.message(text, title, icon);
}

void QuestioningSession::announce(const QuestioningEvent& event) {
    for (QuestioningListener* listener : listeners_) {
        listener->happened(event);
    }
}

// The candidate goes at the next opportunity; the user is told why first.
void QuestioningSession::eliminate(Candidate& candidate, EliminationCause cause, FindingCode code,
                                   const std::string& reason) {
    announce(SyndromeEliminated{candidate.name, cause, code, reason});
    tell(eliminationMessageText(candidate.name, reason), kExpertSystemTitle,
         MessageIcon::Information);
    candidate.eliminated = true;
}

} // namespace velm
