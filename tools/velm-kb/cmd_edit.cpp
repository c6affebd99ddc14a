// velm-kb edit: replays a script of editing actions on a database through the same
// rules the editing screens use, printing one JSON line per action.

#include "command.h"
#include "json_lines.h"
#include "tool_support.h"

#include "editing/dictionary_edit.h"
#include "editing/editing_save.h"
#include "editing/finding_pickers.h"
#include "editing/findings_editor.h"
#include "editing/syndrome_rename.h"
#include "editing/syndromes_list.h"
#include "kb/database_writer.h"
#include "kb/keys.h"
#include "kb/knowledge_base_store.h"
#include "kb/text_encoding.h"
#include "kb/topic_lists.h"
#include "platform/system_identity.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <map>
#include <optional>

namespace velm::tool {
namespace {

struct ScriptLine {
    int number = 0;
    std::string op;
    std::vector<std::string> fields; // Windows-1252, as typed
    FindingCode code = 0;            // CODE, where the operation has one
    std::int32_t mim = 0;            // MIM, where the operation has one
};

const std::map<std::string, std::size_t>& fieldCounts() {
    static const std::map<std::string, std::size_t> counts = {
        {"add-syndrome", 2}, {"rename-syndrome", 2}, {"change-mim", 2},     {"open", 1},
        {"close", 0},        {"set-finding", 3},     {"remove-finding", 1}, {"pick", 1},
        {"add-picks", 0},    {"dict-add", 2},        {"dict-edit", 2},      {"dict-delete", 1},
        {"save", 0}};
    return counts;
}

std::optional<FindingCode> readCode(const std::string& text) {
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const long long value = std::stoll(text);
    if (value > std::numeric_limits<FindingCode>::max()) {
        return std::nullopt;
    }
    return static_cast<FindingCode>(value);
}

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto tab = line.find('\t', start);
        parts.push_back(
            line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) {
            return parts;
        }
        start = tab + 1;
    }
}

// Parses the whole script before anything is applied; nothing on a script error.
std::optional<std::vector<ScriptLine>> parseScript(const std::string& text, const std::string& name,
                                                   std::ostream& err) {
    std::vector<ScriptLine> lines;
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.find_first_not_of(" \t") == std::string::npos || line.front() == '#') {
            continue;
        }
        auto parts = splitTabs(line);
        ScriptLine parsed;
        parsed.number = number;
        parsed.op = parts.front();
        const auto count = fieldCounts().find(parsed.op);
        const auto fail = [&](const std::string& why) {
            err << name << ":" << number << ": " << why << "\n";
            return std::nullopt;
        };
        if (count == fieldCounts().end()) {
            return fail("unknown operation \"" + parsed.op + "\"");
        }
        if (parts.size() - 1 != count->second) {
            return fail(parsed.op + " takes " + std::to_string(count->second) + " field(s), not " +
                        std::to_string(parts.size() - 1));
        }
        for (std::size_t i = 1; i < parts.size(); ++i) {
            parsed.fields.push_back(utf8ToWindows1252(parts[i]));
        }
        const std::string& op = parsed.op;
        if (op == "set-finding" || op == "remove-finding" || op == "pick" || op == "dict-edit" ||
            op == "dict-delete") {
            const auto code = readCode(parsed.fields[0]);
            if (!code) {
                return fail("CODE must be decimal digits: \"" + parts[1] + "\"");
            }
            parsed.code = *code;
        }
        if (op == "add-syndrome" || op == "change-mim") {
            const MimAnswer answer = readMimAnswer(parsed.fields[1]);
            if (answer.reading != MimReading::Accept) {
                return fail("MIM must be \"0\" or 6 characters whose number fits 32 bits: \"" +
                            parts[2] + "\"");
            }
            parsed.mim = answer.mim;
        }
        lines.push_back(std::move(parsed));
    }
    return lines;
}

class EditSession {
  public:
    EditSession(KnowledgeBase kb, EditingSaveTarget target, std::ostream& out)
        : store_(std::move(kb)), target_(std::move(target)), out_(out) {
        editing_.pickedFindings.assign(kPickedFindingSlots, PickedFinding{});
    }

    // Runs every line; returns the exit code.
    int run(const std::vector<ScriptLine>& lines) {
        int exitCode = kExitOk;
        for (const ScriptLine& line : lines) {
            JsonObject json;
            json.add("line", line.number).add("op", line.op);
            const Step step = apply(line, json);
            out_ << json.text() << "\n";
            if (step == Step::Failed) {
                return kExitWriteFailed;
            }
            if (step == Step::NotOk) {
                exitCode = 1;
            }
        }
        return exitCode;
    }

  private:
    enum class Step { Ok, NotOk, Failed };

    static std::string utf8(const std::string& text) { return windows1252ToUtf8(text); }

    Step missing(JsonObject& json, const std::string& detail) {
        json.add("result", "missing").add("detail", detail);
        return Step::NotOk;
    }
    Step ok(JsonObject& json) {
        json.add("result", "ok");
        return Step::Ok;
    }
    Step unchanged(JsonObject& json) {
        json.add("result", "unchanged");
        return Step::Ok;
    }
    Step refused(JsonObject& json, const Message& message) {
        json.add("result", "refused")
            .add("title", utf8(message.title))
            .add("text", utf8(message.text));
        return Step::NotOk;
    }
    // Maps an outcome that has no extra keys of its own.
    Step outcome(JsonObject& json, const EditOutcome& result) {
        switch (result.result) {
        case EditResult::Applied:
            return ok(json);
        case EditResult::Missing:
            return missing(json, result.detail);
        case EditResult::Refused:
            return refused(json, *result.message);
        case EditResult::Unchanged:
            break;
        }
        return result.message ? refused(json, *result.message) : unchanged(json);
    }
    void addWeightTotal(JsonObject& json) {
        json.addRaw("weightTotal", formatFileReal(store_.kb().syndrome(openRow()).weightTotal));
    }

    bool isOpen() const { return open_; }
    int openRow() const { return currentSyndromeRow(store_, editing_); }
    bool picksPending() const { return editing_.pickedCount > 0; }

    // The listed finding of `code`: its text and the heading of its topic.
    struct Listed {
        std::string text;
        TopicHeading heading;
    };
    std::optional<Listed> listedFinding(FindingCode code) const {
        const int position = store_.index().dictionaryPosition(code);
        if (position == 0) {
            return std::nullopt;
        }
        const auto at = static_cast<std::size_t>(position - 1);
        const std::string& text = store_.kb().dictionary[at].text;
        const auto heading = headingOfPosition(store_.kb(), at);
        if (!heading || heading->position == at || text == "END" ||
            (!text.empty() && text.back() == '!')) {
            return std::nullopt;
        }
        return Listed{text, *heading};
    }

    // Opens the pickers on `side` unless picks made on it are pending; false when picks of
    // the other side are pending.
    bool visitPickers(std::int16_t side, const std::string& topic) {
        if (picksPending()) {
            if (editing_.pickerSide != side) {
                return false;
            }
        } else {
            preparePickers(editing_, side);
        }
        editing_.pickerTopic = topic;
        return true;
    }

    void noteDictionaryChange(const DictionaryEditState& state) {
        if (state.changed) {
            editing_.syndromeDataModified = true;
        }
    }

    Step save(JsonObject& json) {
        const EditingSaveOutcome saved =
            saveEditedDatabase(store_, editing_, LoadStatus::Loaded, target_);
        return saved.saved ? Step::Ok : failed(json, saved);
    }
    static Step failed(JsonObject& json, const EditingSaveOutcome& saved) {
        json.add("result", "failed").add("detail", saved.error);
        return Step::Failed;
    }

    Step apply(const ScriptLine& line, JsonObject& json) {
        const std::string& op = line.op;
        const auto& f = line.fields;
        const bool listOp =
            op == "add-syndrome" || op == "rename-syndrome" || op == "change-mim" || op == "open";
        if (listOp && isOpen()) {
            return missing(json, "the syndromes list is hidden while a syndrome is open");
        }
        if (!listOp && op != "save" && !isOpen()) {
            return missing(json, "no syndrome is open");
        }
        if (isOpen() && openRow() == 0) {
            return missing(json, "the open syndrome is no longer in the list");
        }

        if (op == "add-syndrome") {
            const EntryCommit commit =
                commitSyndromeEntry(store_, f[0], false, std::string(), true);
            if (commit.step == EntryStep::Close) {
                return unchanged(json);
            }
            if (commit.step == EntryStep::Refused) {
                return refused(json, *commit.message);
            }
            const EditOutcome added = addSyndrome(store_, editing_, commit.name, line.mim);
            if (!added.applied()) {
                return outcome(json, added);
            }
            selectSyndromeLine(editing_, store_.kb(), added.row - 1);
            ok(json);
            json.add("row", added.row);
            return Step::Ok;
        }
        if (op == "rename-syndrome" || op == "change-mim" || op == "open") {
            const int row = store_.index().syndromeRow(f[0]);
            if (row == 0) {
                return missing(json, "no syndrome is named so");
            }
            selectSyndromeLine(editing_, store_.kb(), row - 1);
            if (op == "change-mim") {
                return outcome(json, changeSyndromeMim(store_, editing_, row, line.mim));
            }
            if (op == "open") {
                openFindingsEditor(store_, editing_, trimBlanks(f[0]));
                open_ = true;
                ok(json);
                json.add("row", row);
                return Step::Ok;
            }
            const EntryCommit commit = commitSyndromeEntry(store_, f[1], true, f[0], true);
            if (commit.step == EntryStep::Close || commit.step == EntryStep::Unchanged) {
                return unchanged(json);
            }
            if (commit.step == EntryStep::Refused) {
                return refused(json, *commit.message);
            }
            // The rename saves at once, as the syndromes list does; the tool has no free
            // text to carry the name into.
            const SyndromeRenameOutcome renamed = renameSyndromeEverywhere(
                store_, editing_, row, commit.name, true,
                [this] {
                    return saveEditedDatabase(store_, editing_, LoadStatus::Loaded, target_);
                },
                nullptr);
            if (!renamed.renamed.applied()) {
                return outcome(json, renamed.renamed);
            }
            if (!renamed.saved->saved) {
                return failed(json, *renamed.saved);
            }
            ok(json);
            json.add("row", renamed.renamed.row)
                .add("changeLog", static_cast<long long>(store_.kb().changeLog.size()));
            return Step::Ok;
        }
        if (op == "save") {
            if (picksPending()) {
                return missing(json, "the findings editor is hidden while picks are pending");
            }
            if (save(json) == Step::Failed) {
                return Step::Failed;
            }
            ok(json);
            json.add("changeLog", static_cast<long long>(store_.kb().changeLog.size()));
            return Step::Ok;
        }
        if (op == "close") {
            // Leaving with No: back to the tables as they were at the opening or the
            // last save since.
            closeFindingsEditor(store_, editing_, FindingsEditorExit::DiscardChanges);
            open_ = false;
            return ok(json);
        }

        const int row = openRow();
        if (op == "set-finding" || op == "remove-finding") {
            if (picksPending()) {
                return missing(json, "the findings editor is hidden while picks are pending");
            }
            const auto lines = findingLines(store_, row, FindingsFilter::Both, true);
            const auto selected =
                std::find_if(lines.begin(), lines.end(),
                             [&](const FindingLine& l) { return l.code == line.code; });
            if (selected == lines.end()) {
                return missing(json, "the open syndrome has no finding with that code");
            }
            if (op == "remove-finding") {
                const EditOutcome removed = deleteSyndromeFinding(store_, editing_, row, line.code);
                const Step step = outcome(json, removed);
                if (removed.applied()) {
                    addWeightTotal(json);
                }
                return step;
            }
            const FindingEditStart start = beginFindingEdit(*selected);
            if (start.message) {
                return refused(json, *start.message);
            }
            if (!start.pending) {
                return unchanged(json);
            }
            std::vector<FindingLine> others;
            for (const FindingLine& l : lines) {
                if (&l != &*selected) {
                    others.push_back(l);
                }
            }
            const EditOutcome applied =
                applyFindingEdit(store_, editing_, row, *start.pending, f[1], f[2], others);
            const Step step = outcome(json, applied);
            if (applied.applied()) {
                addWeightTotal(json);
            }
            return step;
        }
        if (op == "add-picks") {
            if (!picksPending()) {
                return unchanged(json);
            }
            answerLeavePickers(editing_, MessageAnswer::Yes);
            const EditOutcome added = addPickedFindings(store_, editing_, row);
            const Step step = outcome(json, added);
            if (added.applied()) {
                addWeightTotal(json);
            }
            return step;
        }
        if (op == "pick" || op == "dict-edit" || op == "dict-delete") {
            const auto listed = listedFinding(line.code);
            if (!listed) {
                return missing(json, "no listed finding has that code");
            }
            const std::string& topic = store_.kb().dictionary[listed->heading.position].text;
            if (!visitPickers(listed->heading.side, topic)) {
                return missing(json, "picks of the other side are pending");
            }
            if (op == "pick") {
                return outcome(
                    json, pickFinding(store_, editing_, FindingLine{listed->text, line.code}, row));
            }
            DictionaryEditState state;
            if (op == "dict-edit") {
                const DictionaryCommit commit =
                    commitDictionaryEntry(store_, editing_, state, listed->heading.side, topic,
                                          f[1], DictionaryEntryMode::Edit, line.code);
                noteDictionaryChange(state);
                return outcome(json, commit.outcome);
            }
            const auto names = syndromesHavingFinding(store_, line.code);
            const EditOutcome deleted = deleteDictionaryFinding(store_, editing_, state, line.code);
            noteDictionaryChange(state);
            const Step step = outcome(json, deleted);
            if (deleted.applied()) {
                std::string array = "[";
                for (std::size_t i = 0; i < names.size(); ++i) {
                    array += (i ? "," : "") + jsonQuoted(utf8(names[i]));
                }
                json.addRaw("syndromes", array + "]");
            }
            return step;
        }
        if (op == "dict-add") {
            std::optional<TopicHeading> heading;
            if (picksPending()) {
                heading = findTopicHeading(store_.kb(), editing_.pickerSide, f[0]);
                if (!heading) {
                    heading = findTopicHeading(
                        store_.kb(),
                        editing_.pickerSide == kOcularSide ? kSystemicSide : kOcularSide, f[0]);
                }
            } else {
                heading = findTopicHeading(store_.kb(), kOcularSide, f[0]);
                if (!heading) {
                    heading = findTopicHeading(store_.kb(), kSystemicSide, f[0]);
                }
            }
            if (!heading) {
                return missing(json, "no topic heading is named so");
            }
            if (!visitPickers(heading->side, f[0])) {
                return missing(json, "picks of the other side are pending");
            }
            DictionaryEditState state;
            const DictionaryCommit commit =
                commitDictionaryEntry(store_, editing_, state, heading->side, f[0], f[1],
                                      DictionaryEntryMode::New, std::nullopt);
            noteDictionaryChange(state);
            const Step step = outcome(json, commit.outcome);
            if (commit.outcome.applied()) {
                json.add("code", static_cast<long long>(commit.outcome.code))
                    .add("position", commit.outcome.position);
            }
            return step;
        }
        return missing(json, "unknown operation");
    }

    KnowledgeBaseStore store_;
    EditingState editing_;
    bool open_ = false; // a syndrome's findings editor is open
    EditingSaveTarget target_;
    std::ostream& out_;
};

int edit(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto parsed =
        parseArgs(args, {"kb", "out", "script", "user", "computer", "date"}, err, "edit");
    if (!parsed || !parsed->positional.empty() || !parsed->option("kb") || !parsed->option("out") ||
        !parsed->option("script")) {
        err << "usage: velm-kb edit --kb IN --out OUT --script FILE [--user U] [--computer C] "
               "[--date D]\n";
        return kExitUsage;
    }
    if (refusesStandardOutput(*parsed->option("out"), "edit", err)) {
        return kExitUsage;
    }
    if (*parsed->option("kb") == "-" && *parsed->option("script") == "-") {
        err << "velm-kb edit: standard input (\"-\") can be read once: give it to --kb or to "
               "--script, not both\n";
        return kExitUsage;
    }
    const std::filesystem::path scriptPath = *parsed->option("script");
    std::string why;
    const auto scriptText = readInput(scriptPath.string(), why);
    if (!scriptText) {
        err << "velm-kb edit: cannot read the script " << shownName(scriptPath.string()) << ": "
            << why << "\n";
        return kExitUsage;
    }
    const auto lines = parseScript(*scriptText, scriptPath.filename().string(), err);
    if (!lines) {
        return kExitUsage;
    }
    LoadOutcome outcome;
    if (const int code = loadForTool(*parsed->option("kb"), outcome, err); code != kExitOk) {
        return code;
    }
    const SystemIdentity identity = querySystemIdentity();
    EditingSaveTarget target;
    target.file = *parsed->option("out");
    target.key = databaseKey();
    target.userName = parsed->option("user").value_or(identity.userName);
    target.computerName = parsed->option("computer").value_or(identity.computerName);
    target.date = parsed->option("date").value_or(todayChangeLogDate());
    EditSession session(std::move(outcome.kb), std::move(target), out);
    return session.run(*lines);
}

const CommandRegistrar editCommand(
    {"edit", "--kb IN --out OUT --script FILE [--user U] [--computer C] [--date D]",
     "applies a script of editing actions as the editing screens do, writing OUT at every save "
     "and rename",
     edit});

} // namespace
} // namespace velm::tool
