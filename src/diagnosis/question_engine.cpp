#include "diagnosis/question_engine.h"

#include "diagnosis/candidate_findings.h"
#include "diagnosis/profile_questions.h"
#include "diagnosis/reply_reading.h"
#include "diagnosis/watch_window.h"
#include "kb/number_format.h"

#include <algorithm>

namespace velm {

namespace {

constexpr FindingCode kDuaneCodes[] = {120002, 130027};
// A firm no to either, or either being selected, rules out NF-II.
constexpr FindingCode kExclusionCodes[] = {170031, 200011};
constexpr double kDecisiveCredit = 1000;
constexpr double kNeurofibromatosisCredit = 10000;

bool isOneOf(FindingCode code, std::span<const FindingCode> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool isMarked(const std::string& name) {
    return !name.empty() && name.back() == '*';
}

constexpr TwipsPosition kProfileQuestionPlace{kProfileQuestionLeftTwips, kProfileQuestionTopTwips};

} // namespace

std::string ordinaryQuestionPrompt(const std::string& questionText) {
    const bool endsInQuestionMark = !questionText.empty() && questionText.back() == '?';
    std::string prompt = "QUESTION:   \r\n\r\n";
    if (!endsInQuestionMark) {
        prompt += "DOES YOUR PATIENT HAVE, \r\n";
    }
    prompt += questionText;
    if (!endsInQuestionMark) {
        prompt += "?";
    }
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

void QuestioningSession::fitCandidateTables() {
    const std::size_t count = state_.workingList.size();
    state_.candidateScore.resize(count, 0);
    state_.candidateMaximum.resize(count, 0);
    state_.certaintyPercent.resize(count, 0);
}

void QuestioningSession::indexCandidateFindings() {
    rowsWithCode_.clear();
    std::vector<bool> seen(static_cast<std::size_t>(kb_.syndromeCount()) + 1, false);
    for (const std::string& name : state_.workingList) {
        const int row = index_.syndromeRow(name);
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
    nextPositionSameRow_.assign(state_.workingList.size(), -1);
    for (int c = candidateCount() - 1; c >= 0; --c) {
        const int row = index_.syndromeRow(state_.workingList[static_cast<std::size_t>(c)]);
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

std::optional<QuestioningSession::Located> QuestioningSession::locate(int candidate,
                                                                      FindingCode code) {
    const std::string& name = state_.workingList[static_cast<std::size_t>(candidate)];
    if (isMarked(name)) {
        return std::nullopt;
    }
    const int row = index_.syndromeRow(name);
    if (row <= 0) {
        return std::nullopt;
    }
    const int position = index_.findingPosition(row, code);
    if (position < 0) {
        return std::nullopt;
    }
    const Syndrome& syndrome = kb_.syndrome(row);
    state_.candidateMaximum[static_cast<std::size_t>(candidate)] =
        roundToInt16(syndrome.weightTotal);
    const SyndromeFinding& entry = syndrome.findings[static_cast<std::size_t>(position)];
    return Located{entry.percent, entry.value};
}

void QuestioningSession::open() {
    updatedWording_ = false;
    fitCandidateTables();
    const int selectedCount = std::clamp<int>(state_.selectionCount, 0, kSelectionSlots);
    for (int k = 0; k < selectedCount; ++k) {
        const FindingCode code = state_.selected[static_cast<std::size_t>(k)].code;
        for (int c = 0; c < candidateCount(); ++c) {
            if (const auto entry = locate(c, code)) {
                auto& score = state_.candidateScore[static_cast<std::size_t>(c)];
                score = roundToInt16(static_cast<double>(score) +
                                     static_cast<double>(entry->percent) * entry->value);
            }
        }
    }
    writeWatch();
    flushWatch();
}

QuestioningOutcome QuestioningSession::go() {
    updatedWording_ = false;
    profileAsked_ = {};
    fitCandidateTables();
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
            if (entry.text.empty() || entry.code == 0) {
                continue;
            }
            CurrentFinding finding;
            finding.code = entry.code;
            finding.text = entry.text;
            finding.reason = entry.text;
            if (dealWithFinding(finding) == Flow::RunEnded) {
                return lastOutcome_;
            }
            if (!finding.record) {
                continue;
            }
            recordFinding(finding, position);
            if (finding.restart) {
                dropMarkedCandidates();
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
    if (!finding.text.empty() && finding.text.front() == kSelectedFindingMark) {
        if (isOneOf(finding.code, kExclusionCodes)) {
            exclusionMark_ = true;
        }
        finding.text = kAlreadyAsked;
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

std::optional<double> QuestioningSession::askOrdinary(const std::string& questionText) {
    lastQuestionPrompt_ = ordinaryQuestionPrompt(questionText);
    for (;;) {
        const auto reply =
            ask(lastQuestionPrompt_, kQuestionTitle, kOrdinaryQuestionDefault, std::nullopt);
        if (const auto answer = acceptedOrdinaryAnswer(reply)) {
            return answer;
        }
        tell(kIncorrectEntryMessage, "", PromptIcon::None);
    }
}

QuestioningSession::Flow QuestioningSession::ordinaryQuestion(CurrentFinding& finding,
                                                              int& candidate, int& passEnd,
                                                              const Located& entry) {
    const auto c = static_cast<std::size_t>(candidate);
    if (finding.text != kAlreadyAsked) {
        if (entry.percent < state_.percentThreshold && entry.value < state_.valueThreshold) {
            auto& maximum = state_.candidateMaximum[c];
            maximum = roundToInt16(static_cast<double>(maximum) -
                                   static_cast<double>(entry.percent) * entry.value);
            if (candidate == passEnd - 1) {
                finding.record = false;
            }
            return Flow::Continue;
        }
        flushWatch();
        prompter_.showAsking(state_.workingList[c], entry.percent, entry.value);
        finding.answer = *askOrdinary(finding.text);
        if (finding.answer == kEndQuestioningAnswer) {
            lastOutcome_ = exitOutcome();
            return Flow::RunEnded;
        }
        if (finding.answer == 1.0 && entry.value == 9) {
            lastOutcome_ = finalDiagnosis(candidate, finding.reason);
            return Flow::RunEnded;
        }
        finding.text = kAlreadyAsked;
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
        auto& score = state_.candidateScore[static_cast<std::size_t>(candidate)];
        auto& maximum = state_.candidateMaximum[static_cast<std::size_t>(candidate)];
        if (a > 0) {
            score = roundToInt16(score + p * v * a);
        } else if (a < 0) {
            score = roundToInt16(score + p * a);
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
        const auto c = static_cast<std::size_t>(candidate);
        auto& score = state_.candidateScore[c];
        if (a > 0 && entry.value == 9) {
            score = roundToInt16(score + a * kDecisiveCredit);
        }
        if (a == -1.0 && isOneOf(finding.code, kExclusionCodes)) {
            exclusionMark_ = true;
        }
        if (state_.workingList[c] == kNeurofibromatosis1) {
            const auto reply =
                ask(neurofibromatosisCriteriaPrompt(lastQuestionPrompt_), kProfileQuestionTitle,
                    kProfileQuestionDefault, kProfileQuestionPlace);
            if (leadingNumber(reply.value_or(std::string())) == 1.0) {
                state_.candidateScore[c] =
                    roundToInt16(state_.candidateScore[c] + kNeurofibromatosisCredit);
            }
        }
        if (state_.workingList[c] == kNeurofibromatosis2 && exclusionMark_) {
            finding.eliminate = true;
            exclusionMark_ = false;
        }
        if (finding.eliminate) {
            const std::string name = state_.workingList[c];
            tell(eliminationMessageText(name, eliminationReason(finding.code, 0, finding.reason)),
                 kQuestionTitle, PromptIcon::Information);
            state_.workingList[c] += '*';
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
    const auto it = std::find(state_.workingList.begin(), state_.workingList.end(), kDuane);
    if (it == state_.workingList.end()) {
        return false;
    }
    tell(eliminationMessageText(kDuane, "Should not have " + finding.reason), kQuestionTitle,
         PromptIcon::Information);
    *it += '*';
    const std::vector<int> removed = dropMarkedCandidates();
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
            entry.text = kAlreadyAsked;
        }
    }

    const int skip = group.skipOption();
    double answer = 0;
    do {
        const auto reply = ask(group.prompt, kProfileQuestionTitle, kProfileQuestionDefault,
                               kProfileQuestionPlace);
        answer = leadingNumber(reply.value_or(std::string()));
    } while (!(answer >= 1 && answer <= skip));

    int eliminated = 0;
    const int count = candidateCount();
    for (int c = 0; c < count; ++c) {
        const auto ci = static_cast<std::size_t>(c);
        for (int option = 1; option < skip; ++option) {
            const FindingCode code = group.codes[static_cast<std::size_t>(option - 1)];
            const auto entry = locate(c, code);
            if (!entry) {
                continue;
            }
            if (answer == option) {
                // The candidate's own percent for the option it shares with the patient.
                state_.candidateScore[ci] = roundToInt16(
                    state_.candidateScore[ci] + static_cast<double>(entry->percent) * entry->value);
            }
            if (answer == skip) {
                state_.candidateMaximum[ci] =
                    roundToInt16(state_.candidateMaximum[ci] - static_cast<double>(entry->percent));
            }
            if (entry->percent == 99 && answer != option && answer != skip) {
                tell(eliminationMessageText(state_.workingList[ci],
                                            eliminationReason(code, option, {})),
                     kQuestionTitle, PromptIcon::Information);
                state_.workingList[ci] += '*';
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
        if (entry.text == finding.text) {
            entry.text.clear();
            entry.code = 0;
        }
    }
}

std::vector<int> QuestioningSession::dropMarkedCandidates() {
    std::vector<int> removed;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < state_.workingList.size(); ++i) {
        if (isMarked(state_.workingList[i])) {
            removed.push_back(static_cast<int>(i));
            continue;
        }
        if (kept != i) {
            state_.workingList[kept] = std::move(state_.workingList[i]);
            state_.candidateScore[kept] = state_.candidateScore[i];
            state_.candidateMaximum[kept] = state_.candidateMaximum[i];
            state_.certaintyPercent[kept] = state_.certaintyPercent[i];
        }
        ++kept;
    }
    state_.workingList.resize(kept);
    fitCandidateTables();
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
    for (int c = 0; c < candidateCount(); ++c) {
        const auto ci = static_cast<std::size_t>(c);
        candidates.push_back(
            {state_.workingList[ci], state_.candidateScore[ci], state_.candidateMaximum[ci], 0});
    }

    if (candidates.empty()) {
        const DiagnosisMessage message = noCandidateLeftMessage();
        tell(message.text, message.title, PromptIcon::None);
    } else if (decisiveCandidate >= 0) {
        const auto d = static_cast<std::size_t>(decisiveCandidate);
        candidates[d].percent = 100;
        std::rotate(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(d),
                    candidates.begin() + static_cast<std::ptrdiff_t>(d) + 1);
        const DiagnosisMessage message = decisiveDiagnosisMessage(state_.workingList[d], reason);
        tell(message.text, message.title, PromptIcon::Information);
    } else {
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            candidates[c].percent = certaintyPercent(candidates[c].score, candidates[c].maximum);
            state_.certaintyPercent[c] = candidates[c].percent;
        }
        sortByCertainty(candidates);
        const DiagnosisMessage message = diagnosisMessage(candidates);
        tell(message.text, message.title,
             message.informationIcon ? PromptIcon::Information : PromptIcon::None);
    }

    ResetDiagnosis(state_, kb_);
    return outcome;
}

QuestioningOutcome QuestioningSession::exitOutcome() {
    watchPending_ = false;
    QuestioningOutcome outcome;
    outcome.end = QuestioningEnd::Exit;
    for (std::size_t c = 0; c < state_.workingList.size(); ++c) {
        outcome.candidates.push_back({state_.workingList[c], state_.candidateScore[c],
                                      state_.candidateMaximum[c], state_.certaintyPercent[c]});
    }
    return outcome;
}

void QuestioningSession::writeWatch() {
    if (state_.workingList.empty()) {
        watchPending_ = false;
        prompter_.writeWatch({});
        return;
    }
    pendingUpdatedWording_ = updatedWording_;
    pendingScores_ = state_.candidateScore;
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
    prompter_.writeWatch(
        watchWindowText(state_.workingList, pendingScores_, pendingUpdatedWording_));
}

std::optional<std::string> QuestioningSession::ask(const std::string& prompt,
                                                   const std::string& title,
                                                   const std::string& defaultReply,
                                                   std::optional<TwipsPosition> position) {
    flushWatch();
    return prompter_.ask(prompt, title, defaultReply, position);
}

void QuestioningSession::tell(const std::string& text, const std::string& title, PromptIcon icon) {
    flushWatch();
    prompter_.message(text, title, icon);
}

} // namespace velm
