#include "diagnosis/consultation_report.h"

#include "diagnosis/selection.h"
#include "kb/text_trim.h"

#include <array>
#include <chrono>
#include <ctime>
#include <string_view>

namespace velm {

namespace {

constexpr std::string_view kRemovePrefix = "I want to remove ";
constexpr std::string_view kRemoveMiddle = " from my list because:";
constexpr std::string_view kParagraph = "\r\n\r\n";
constexpr std::string_view kOrdinaryLead = "DOES YOUR PATIENT HAVE, ";
constexpr std::string_view kCriteriaLead = "Does the patient has TWO or MORE of the following:";

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

} // namespace

bool readEliminationMessage(const std::string& text, ConsultationElimination& elimination) {
    if (text.rfind(kRemovePrefix, 0) != 0) {
        return false;
    }
    const auto middle = text.find(kRemoveMiddle, kRemovePrefix.size());
    const auto reasonAt = text.rfind(kParagraph);
    if (middle == std::string::npos || reasonAt == std::string::npos || reasonAt < middle) {
        return false;
    }
    elimination.syndrome = text.substr(kRemovePrefix.size(), middle - kRemovePrefix.size());
    elimination.reason = text.substr(reasonAt + kParagraph.size());
    return true;
}

std::string questionOfPrompt(const std::string& prompt) {
    const auto lines = splitLines(prompt);
    std::string ordinary;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == kOrdinaryLead && i + 1 < lines.size()) {
            ordinary = lines[i + 1];
            break;
        }
        // Without the lead, the question follows "QUESTION:" and an empty line.
        if (lines[i].rfind("QUESTION:", 0) == 0 && i + 2 < lines.size() && lines[i + 1].empty() &&
            lines[i + 2] != kOrdinaryLead) {
            ordinary = lines[i + 2];
            break;
        }
    }
    if (prompt.find(kCriteriaLead) != std::string::npos) {
        return "NF-I criteria (two or more signs), after: " + ordinary;
    }
    if (!ordinary.empty()) {
        return ordinary;
    }
    // A profile question: its first line, without the colon that leads to the options.
    for (const auto& line : lines) {
        std::string question = trimBlanks(line);
        while (!question.empty() && question.back() == ':') {
            question.pop_back();
        }
        if (!question.empty()) {
            return question;
        }
    }
    return {};
}

std::string profileReplyText(const std::string& prompt, const std::string& reply) {
    const std::string number = trimBlanks(reply);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        return reply;
    }
    // The options read "N. text" or "[N] text".
    for (const auto& line : splitLines(prompt)) {
        const std::string option = trimBlanks(line);
        for (const std::string& lead : {number + ".", "[" + number + "]"}) {
            if (option.rfind(lead, 0) == 0 && option.size() > lead.size()) {
                const std::string text = trimBlanks(option.substr(lead.size()));
                if (!text.empty()) {
                    return number + " (" + text + ")";
                }
            }
        }
    }
    return reply;
}

std::optional<std::string> ConsultationRecorder::ask(const std::string& prompt,
                                                     const std::string& title,
                                                     const std::string& defaultReply,
                                                     std::optional<TwipsPosition> position) {
    // A box put again straight after its reply was refused: the report keeps only the
    // reply that was accepted.
    if (!movedOnSinceLastAsk_ && prompt == lastPrompt_ && !answers_.empty()) {
        answers_.pop_back();
    }
    lastPrompt_ = prompt;
    movedOnSinceLastAsk_ = false;
    auto reply = shown_.ask(prompt, title, defaultReply, position);
    // A profile question is put for no one candidate.
    const bool ordinary =
        prompt.find(kOrdinaryLead) != std::string::npos || prompt.rfind("QUESTION:", 0) == 0;
    std::string shown = "(cancelled)";
    if (reply) {
        shown = ordinary ? *reply : profileReplyText(prompt, *reply);
    }
    answers_.push_back({ordinary ? asking_ : std::string(), questionOfPrompt(prompt), shown});
    return reply;
}

void ConsultationRecorder::message(const std::string& text, const std::string& title,
                                   MessageIcon icon) {
    if (text != kIncorrectEntryMessage) {
        movedOnSinceLastAsk_ = true;
    }
    ConsultationElimination elimination;
    if (readEliminationMessage(text, elimination)) {
        eliminations_.push_back(std::move(elimination));
    }
    shown_.message(text, title, icon);
}

void ConsultationRecorder::showAsking(const std::string& syndrome, int percent, int value) {
    asking_ = syndrome;
    movedOnSinceLastAsk_ = true;
    shown_.showAsking(syndrome, percent, value);
}

void ConsultationRecorder::writeWatch(const std::string& text) {
    shown_.writeWatch(text);
}

ConsultationReport startConsultationReport(const DiagnosisState& state) {
    ConsultationReport report;
    report.selected = selectedTexts(state);
    report.percentThreshold = state.percentThreshold;
    report.valueThreshold = state.valueThreshold;
    return report;
}

void finishConsultationReport(ConsultationReport& report, const ConsultationRecorder& recorder,
                              const QuestioningOutcome& outcome, std::string dateTime) {
    report.answers = recorder.answers();
    report.eliminations = recorder.eliminations();
    report.diagnosisGiven = outcome.end == QuestioningEnd::Diagnosis;
    report.ranking = outcome.candidates;
    report.dateTime = std::move(dateTime);
}

std::string consultationDateTimeNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M", &local);
    return text.data();
}

std::string consultationReportText(const ConsultationReport& report, const KnowledgeBase& kb) {
    std::string text = "VELM consultation report\n";
    text += "Date and time: " + report.dateTime + "\n";
    if (kb.changeLog.empty()) {
        text += "Knowledge base last changed: no change recorded\n";
    } else {
        const ChangeLogEntry& last = kb.changeLog.back();
        text += "Knowledge base last changed: " + last.date + ", " + last.syndromeName + " (" +
                last.userName + ", " + last.computerName + ")\n";
    }
    text += "\nSelected findings:\n";
    for (const auto& finding : report.selected) {
        text += "  " + finding + "\n";
    }
    text += "\nThresholds: findings asked from " + std::to_string(report.percentThreshold) +
            "% or from value " + std::to_string(report.valueThreshold) + "\n";
    text += "\nQuestions and answers:\n";
    if (report.answers.empty()) {
        text += "  none\n";
    }
    for (const auto& a : report.answers) {
        text += "  " + a.question;
        if (!a.syndrome.empty()) {
            text += " [" + a.syndrome + "]";
        }
        text += ": " + a.reply + "\n";
    }
    text += "\nEliminated:\n";
    if (report.eliminations.empty()) {
        text += "  none\n";
    }
    for (const auto& e : report.eliminations) {
        text += "  " + e.syndrome + ": " + e.reason + "\n";
    }
    text += "\nResult:\n";
    if (!report.diagnosisGiven) {
        text += "  questioning ended without a diagnosis\n";
    } else {
        bool any = false;
        for (const auto& c : report.ranking) {
            if (c.name.empty() || c.percent <= 0) {
                continue;
            }
            text += "  " + std::to_string(c.percent) + "%  " + c.name + "\n";
            any = true;
        }
        if (!any) {
            text += "  no definite diagnosis\n";
        }
    }
    text += "\nThe certainty is the share of the attainable score a syndrome reached, not a "
            "probability.\n";
    text += "The knowledge base is sample content: this report is no clinical advice.\n";
    return text;
}

} // namespace velm
