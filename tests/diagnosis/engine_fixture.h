#pragma once
// Small knowledge bases built in code for the questioning engine's tests, and a
// Prompter that answers from a script and records every box, display and watch write.

#include "diagnosis/candidate_findings.h"
#include "diagnosis/diagnosis_state.h"
#include "diagnosis/prompter.h"
#include "diagnosis/question_engine.h"
#include "diagnosis/questioning_events.h"
#include "kb/kb_index.h"
#include "kb/knowledge_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velm::test {

struct FindingSpec {
    FindingCode code;
    int percent;
    int value;
};

inline Syndrome engineSyndrome(std::string name, std::vector<FindingSpec> findings) {
    Syndrome s;
    s.name = std::move(name);
    double total = 101;
    for (const auto& f : findings) {
        s.findings.push_back(
            {f.code, static_cast<std::int16_t>(f.percent), static_cast<std::int16_t>(f.value)});
        total += static_cast<double>(f.percent) * f.value;
    }
    s.weightTotal = total;
    return s;
}

// The texts every code of the fixtures reads as: "finding <code>".
inline std::string findingText(FindingCode code) {
    return "finding " + std::to_string(code);
}

struct PromptEvent {
    enum Kind { Ask, Message, Asking, Watch } kind;
    std::string text; // prompt, message text, watch text, or the syndrome asked about
    std::string title;
    std::string defaultReply;
    std::optional<TwipsPosition> position;
    MessageIcon icon = MessageIcon::None;
    int percent = 0;
    int value = 0;
};

class ScriptedPrompter : public Prompter {
  public:
    explicit ScriptedPrompter(std::vector<std::optional<std::string>> replies = {},
                              bool everyWatchWrite = true)
        : replies_(replies.begin(), replies.end()), everyWatchWrite_(everyWatchWrite) {}

    std::optional<std::string> ask(const std::string& prompt, const std::string& title,
                                   const std::string& defaultReply,
                                   std::optional<TwipsPosition> position) override {
        events.push_back(
            {PromptEvent::Ask, prompt, title, defaultReply, position, MessageIcon::None, 0, 0});
        if (replies_.empty()) {
            throw std::runtime_error("asked more often than scripted:\n" + prompt);
        }
        auto reply = replies_.front();
        replies_.pop_front();
        return reply;
    }
    void message(const std::string& text, const std::string& title, MessageIcon icon) override {
        PromptEvent e{PromptEvent::Message, text, title, {}, std::nullopt, icon};
        events.push_back(e);
    }
    void showAsking(const std::string& syndrome, int percent, int value) override {
        PromptEvent e{PromptEvent::Asking, syndrome,          {},      {},
                      std::nullopt,        MessageIcon::None, percent, value};
        events.push_back(e);
    }
    void writeWatch(const std::string& text) override {
        events.push_back({PromptEvent::Watch, text, {}, {}, std::nullopt, MessageIcon::None, 0, 0});
        watch = text;
    }
    bool wantsEveryWatchWrite() const override { return everyWatchWrite_; }

    std::size_t repliesLeft() const { return replies_.size(); }
    std::vector<PromptEvent> of(PromptEvent::Kind kind) const {
        std::vector<PromptEvent> out;
        for (const auto& e : events) {
            if (e.kind == kind) {
                out.push_back(e);
            }
        }
        return out;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& e : of(PromptEvent::Message)) {
            out.push_back(e.text);
        }
        return out;
    }

    std::vector<PromptEvent> events;
    std::string watch;

  private:
    std::deque<std::optional<std::string>> replies_;
    bool everyWatchWrite_;
};

// A knowledge base, the diagnosis state after GTC and a session on a scripted prompter.
class EngineTest : public ::testing::Test {
  protected:
    void addSyndrome(std::string name, std::vector<FindingSpec> findings) {
        kb.syndromes.push_back(engineSyndrome(std::move(name), std::move(findings)));
    }
    void addDictionaryText(FindingCode code, std::string text) {
        kb.dictionary.push_back({code, std::move(text)});
    }

    // Candidates (in this order) and selected codes as GTC leaves them; every code of
    // the syndromes gets a dictionary entry "finding <code>" unless one was added.
    void prepare(std::vector<std::string> candidates, std::vector<FindingCode> selectedCodes) {
        for (const auto& s : kb.syndromes) {
            for (const auto& f : s.findings) {
                const bool known = std::any_of(kb.dictionary.begin(), kb.dictionary.end(),
                                               [&](const Finding& d) { return d.code == f.code; });
                if (!known) {
                    kb.dictionary.push_back({f.code, findingText(f.code)});
                }
            }
        }
        index.rebuild(kb);
        ResetDiagnosis(state, kb);
        state.selectionCount = static_cast<std::int16_t>(selectedCodes.size());
        for (std::size_t k = 0; k < selectedCodes.size(); ++k) {
            state.selected[k] = {findingText(selectedCodes[k]), selectedCodes[k]};
        }
        state.workingList = candidates;
        state.candidates.clear();
        for (auto& name : candidates) {
            state.candidates.push_back({.name = std::move(name)});
        }
        buildCandidateFindingsList(state, kb, index);
    }

    // Opens the screen and presses "&Go" with these replies; `log` hears the run.
    QuestioningOutcome run(std::vector<std::optional<std::string>> replies) {
        prompter = ScriptedPrompter(std::move(replies));
        log = QuestioningLog();
        QuestioningSession session(state, kb, index, prompter);
        session.addListener(log);
        session.open();
        auto outcome = session.go();
        EXPECT_EQ(prompter.repliesLeft(), 0u) << "the run asked fewer questions than scripted";
        return outcome;
    }

    // The eliminations the run told, in order.
    std::vector<SyndromeEliminated> eliminations() const {
        std::vector<SyndromeEliminated> out;
        for (const QuestioningEvent& event : log.events()) {
            if (const auto* gone = std::get_if<SyndromeEliminated>(&event)) {
                out.push_back(*gone);
            }
        }
        return out;
    }

    int scoreOf(const std::string& name) const { return candidateNamed(name).score; }
    const Candidate& candidateNamed(const std::string& name) const {
        for (const Candidate& c : state.candidates) {
            if (c.name == name) {
                return c;
            }
        }
        ADD_FAILURE() << name << " is not a candidate";
        static const Candidate none;
        return none;
    }
    std::vector<std::string> candidateNames() const {
        std::vector<std::string> out;
        for (const Candidate& c : state.candidates) {
            out.push_back(c.name);
        }
        return out;
    }
    static const DiagnosisCandidate* find(const QuestioningOutcome& outcome,
                                          const std::string& name) {
        for (const auto& c : outcome.candidates) {
            if (c.name == name) {
                return &c;
            }
        }
        return nullptr;
    }
    static std::vector<std::string> names(const QuestioningOutcome& outcome) {
        std::vector<std::string> out;
        for (const auto& c : outcome.candidates) {
            out.push_back(c.name);
        }
        return out;
    }

    KnowledgeBase kb;
    KnowledgeBaseIndex index;
    DiagnosisState state;
    ScriptedPrompter prompter;
    QuestioningLog log;
};

} // namespace velm::test
