#include "diagnosis/consultation_report.h"

#include "diagnosis/profile_questions.h"
#include "diagnosis/question_engine.h"
#include "kb/text_trim.h"

#include <array>
#include <chrono>
#include <ctime>
#include <type_traits>

namespace velm {

namespace {

constexpr const char* kCancelled = "(cancelled)";

std::string questionLine(const QuestionAsked& asked) {
    const std::string question = questionAsAsked(asked.question);
    if (asked.kind == QuestionKind::NeurofibromatosisCriteria) {
        return "NF-I criteria (two or more signs), after: " + question;
    }
    return question;
}

} // namespace

std::string profileReplyText(const ProfileAnswered& answer) {
    const auto options = profileWording(answer.group).options;
    const std::string number = trimBlanks(answer.reply);
    if (answer.option < 1 || answer.option > static_cast<int>(options.size()) ||
        number != std::to_string(answer.option)) {
        return answer.reply;
    }
    return number + " (" + options[static_cast<std::size_t>(answer.option - 1)] + ")";
}

ConsultationReport consultationReport(std::span<const QuestioningEvent> events,
                                      std::string dateTime) {
    ConsultationReport report;
    report.dateTime = std::move(dateTime);
    for (const QuestioningEvent& event : events) {
        std::visit(
            [&](const auto& e) {
                using Event = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<Event, QuestioningStarted>) {
                    report.selected = e.selected;
                    report.percentThreshold = e.percentThreshold;
                    report.valueThreshold = e.valueThreshold;
                } else if constexpr (std::is_same_v<Event, QuestionAsked>) {
                    report.answers.push_back(
                        {e.syndrome, questionLine(e), e.reply.value_or(kCancelled)});
                } else if constexpr (std::is_same_v<Event, ProfileAnswered>) {
                    report.answers.push_back(
                        {{}, profileWording(e.group).question, profileReplyText(e)});
                } else if constexpr (std::is_same_v<Event, SyndromeEliminated>) {
                    report.eliminations.push_back({e.syndrome, e.reason});
                } else if constexpr (std::is_same_v<Event, QuestioningEnded>) {
                    report.diagnosisGiven = e.end == QuestioningEnd::Diagnosis;
                    report.ranking = e.ranking;
                }
                // A refused reply leaves no trace: the question is put again.
            },
            event);
    }
    return report;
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
