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
#include <optional>

namespace velm::tool {
namespace {

// Declared early because Operation holds a pointer to one of its member functions.
class EditSession;

// Ok lets the run go on. NotOk records the line's refusal, lets the run go on, and makes the exit
// code 1. Failed, a save that could not be written, stops the run at once.
enum class Step { Ok, NotOk, Failed };

// Where an operation can be done, as the screens allow: on the syndromes list (hidden
// while a syndrome's findings editor is open), in the findings editor and the screens
// reached from it, or in both.
enum class Place { SyndromesList, FindingsEditor, Anywhere };

// Declared early for the member pointer's signature in Operation.
struct ScriptLine;

// One operation of the script: its name, how many fields it takes, which of them are
// read as a finding code (the first) or a MIM number (the second), where it can be
// done, and the session's step that does it.
struct Operation {
    std::string_view name;
    // The number of tab-separated fields after the operation name; parseScript requires exactly
    // this many.
    std::size_t fields;
    // When set, fields[0] is parsed into ScriptLine::code; when mimSecond is set, fields[1] is
    // parsed into ScriptLine::mim.
    bool codeFirst;
    bool mimSecond;
    Place place;
    // Called on the session through this->* by EditSession::apply, after the place check passes.
    Step (EditSession::*apply)(const ScriptLine&, JsonObject&);
};

struct ScriptLine {
    // The line's number in the script file, counting blank and comment lines as well, so it
    // matches what an editor shows.
    int number = 0;
    const Operation* operation = nullptr;
    std::vector<std::string> fields; // Windows-1252, as typed
    FindingCode code = 0;            // CODE, where the operation has one
    std::int32_t mim = 0;            // MIM, where the operation has one
};

// Only plain digits, at most 10 of them, so std::stoll cannot overflow; the value must still fit
// FindingCode. "0042" gives 42; "-1", "4a" and "12345678901" give nothing.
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

// Every tab separates two fields, even an empty one: "a\t\tb" gives {"a","","b"}, a line with no
// tab gives one part, and a trailing tab adds an empty last field that counts toward the field
// check.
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

class EditSession {
  public:
    EditSession(KnowledgeBase kb, EditingSaveTarget target, std::ostream& out)
        : store_(std::move(kb)), target_(std::move(target)), out_(out) {
        // The pickers expect kPickedFindingSlots entries to exist, so all of them start empty.
        editing_.pickedFindings.assign(kPickedFindingSlots, PickedFinding{});
    }

    // The operations a script may name, in the order the usage lists them.
    static const std::vector<Operation>& operations();

    // Runs every line; returns the exit code.
    int run(const std::vector<ScriptLine>& lines) {
        // Each line writes exactly one JSON line, including the one whose save fails. A failed
        // save stops the run with kExitWriteFailed and leaves the remaining lines unapplied. A
        // refused or missing result only turns the final exit code to 1: for lines ok, refused,
        // ok, all three run and the exit code is 1.
        int exitCode = kExitOk;
        for (const ScriptLine& line : lines) {
            JsonObject json;
            json.add("line", line.number).add("op", line.operation->name);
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
        // Refused carries a message, which is dereferenced. An Unchanged outcome that still
        // carries a message is reported as refused, and one without a message as unchanged.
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
    // The outcome of a change of the open syndrome's findings, with its new weight total.
    Step findingsOutcome(JsonObject& json, const EditOutcome& result) {
        // After an applied change, the open syndrome's new weight total is added as a raw JSON
        // number, formatted the way the file writes reals.
        const Step step = outcome(json, result);
        if (result.applied()) {
            json.addRaw("weightTotal", formatFileReal(store_.kb().syndrome(openRow()).weightTotal));
        }
        return step;
    }

    bool isOpen() const { return open_; }
    // Gives 0 when the open syndrome can no longer be found in the list; inPlace checks for that.
    int openRow() const { return currentSyndromeRow(store_, editing_); }
    bool picksPending() const { return editing_.pickedCount > 0; }

    // The listed finding of `code`: its text and the heading of its topic.
    struct Listed {
        std::string text;
        TopicHeading heading;
    };
    // The dictionary position is 1-based, with 0 meaning the code is unknown. Not listed are: a
    // position under no topic heading, the heading line itself, the "END" entry, and any text
    // ending in '!'.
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
        // Pending picks keep the pickers as they are, so only a visit to the same side is allowed.
        // With none pending, the pickers are prepared afresh for the side. Either way the topic is
        // switched to the finding's topic.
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
        // A dictionary change is recorded in the same modified flag that syndrome changes set.
        if (state.changed) {
            editing_.syndromeDataModified = true;
        }
    }

    Step save(JsonObject& json) {
        // The save uses the output target given on the command line, never the input file.
        const EditingSaveOutcome saved =
            saveEditedDatabase(store_, editing_, LoadStatus::Loaded, target_);
        return saved.saved ? Step::Ok : failed(json, saved);
    }
    static Step failed(JsonObject& json, const EditingSaveOutcome& saved) {
        json.add("result", "failed").add("detail", saved.error);
        return Step::Failed;
    }

    // Whether the operation can be done where the session stands; says why not in `json`.
    bool inPlace(const Operation& operation, JsonObject& json) {
        if (operation.place == Place::SyndromesList && isOpen()) {
            missing(json, "the syndromes list is hidden while a syndrome is open");
            return false;
        }
        if (operation.place == Place::FindingsEditor && !isOpen()) {
            missing(json, "no syndrome is open");
            return false;
        }
        if (isOpen() && openRow() == 0) {
            missing(json, "the open syndrome is no longer in the list");
            return false;
        }
        return true;
    }

    Step apply(const ScriptLine& line, JsonObject& json) {
        if (!inPlace(*line.operation, json)) {
            return Step::NotOk;
        }
        return (this->*line.operation->apply)(line, json);
    }

    // ---- on the syndromes list ------------------------------------------------------

    Step addSyndromeStep(const ScriptLine& line, JsonObject& json) {
        // This is a new entry rather than a rename, so there is no old name. Close means nothing
        // was entered and is reported as unchanged. After the add, the new row (1-based) is
        // selected through its 0-based line.
        const EntryCommit commit =
            commitSyndromeEntry(store_, line.fields[0], false, std::string(), true);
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

    // Selects the syndrome named by the first field; 0 (and `json` says so) when none is.
    int selectNamedSyndrome(const ScriptLine& line, JsonObject& json) {
        // The syndrome row is 1-based, with 0 meaning no syndrome has that name; the list line
        // selected is row - 1.
        const int row = store_.index().syndromeRow(line.fields[0]);
        if (row == 0) {
            missing(json, "no syndrome is named so");
            return 0;
        }
        selectSyndromeLine(editing_, store_.kb(), row - 1);
        return row;
    }

    Step renameSyndromeStep(const ScriptLine& line, JsonObject& json) {
        const int row = selectNamedSyndrome(line, json);
        if (row == 0) {
            return Step::NotOk;
        }
        // The old name (fields[0]) is passed along with the new one (fields[1]), so entering the
        // same name ends as Unchanged.
        const EntryCommit commit =
            commitSyndromeEntry(store_, line.fields[1], true, line.fields[0], true);
        if (commit.step == EntryStep::Close || commit.step == EntryStep::Unchanged) {
            return unchanged(json);
        }
        if (commit.step == EntryStep::Refused) {
            return refused(json, *commit.message);
        }
        // The rename saves at once, as the syndromes list does; the tool has no free text
        // to carry the name into.
        const SyndromeRenameOutcome renamed = renameSyndromeEverywhere(
            store_, editing_, row, commit.name, true,
            [this] { return saveEditedDatabase(store_, editing_, LoadStatus::Loaded, target_); },
            nullptr);
        // The rename and its save are reported apart: a rename that was not applied gives its own
        // outcome, and a failed save stops the run. The JSON includes the change log's size after
        // the save.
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

    Step changeMimStep(const ScriptLine& line, JsonObject& json) {
        const int row = selectNamedSyndrome(line, json);
        if (row == 0) {
            return Step::NotOk;
        }
        return outcome(json, changeSyndromeMim(store_, editing_, row, line.mim));
    }

    Step openStep(const ScriptLine& line, JsonObject& json) {
        const int row = selectNamedSyndrome(line, json);
        if (row == 0) {
            return Step::NotOk;
        }
        // The typed name is trimmed of blanks before the findings editor is opened.
        openFindingsEditor(store_, editing_, trimBlanks(line.fields[0]));
        open_ = true;
        ok(json);
        json.add("row", row);
        return Step::Ok;
    }

    // ---- anywhere ---------------------------------------------------------------------

    Step saveStep(const ScriptLine&, JsonObject& json) {
        // Refused while picks are pending. After a successful save, the JSON reports how many
        // change-log entries the database now holds.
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

    // ---- in the findings editor and the screens it opens -------------------------------

    Step closeStep(const ScriptLine&, JsonObject& json) {
        // Leaving with No: back to the tables as they were at the opening or the last
        // save since.
        closeFindingsEditor(store_, editing_, FindingsEditorExit::DiscardChanges);
        // Cleared together with the discard, so later operations see the syndromes list again.
        open_ = false;
        return ok(json);
    }

    // The open syndrome's findings lines and the one with the line's code; nullptr (and
    // `json` says why) when the editor is hidden or no line has the code.
    const FindingLine* selectFinding(const ScriptLine& line, const std::vector<FindingLine>& lines,
                                     JsonObject& json) {
        if (picksPending()) {
            missing(json, "the findings editor is hidden while picks are pending");
            return nullptr;
        }
        // The first line with the script's code is the one taken.
        const auto selected = std::find_if(
            lines.begin(), lines.end(), [&](const FindingLine& l) { return l.code == line.code; });
        if (selected == lines.end()) {
            missing(json, "the open syndrome has no finding with that code");
            return nullptr;
        }
        return &*selected;
    }

    Step setFindingStep(const ScriptLine& line, JsonObject& json) {
        const int row = openRow();
        // Both kinds of findings are listed, so a code can be found whichever kind it is.
        const auto lines = findingLines(store_, row, FindingsFilter::Both, true);
        const FindingLine* selected = selectFinding(line, lines, json);
        if (selected == nullptr) {
            return Step::NotOk;
        }
        const FindingEditStart start = beginFindingEdit(*selected);
        if (start.message) {
            return refused(json, *start.message);
        }
        // The edit can be refused at the start with a message, or start nothing at all, which is
        // reported as unchanged. Only a pending edit goes on.
        if (!start.pending) {
            return unchanged(json);
        }
        // The other lines are told apart from the selected one by address, not by code, and are
        // passed along so the edit is checked against the rest of the syndrome's findings.
        std::vector<FindingLine> others;
        for (const FindingLine& l : lines) {
            if (&l != selected) {
                others.push_back(l);
            }
        }
        return findingsOutcome(json, applyFindingEdit(store_, editing_, row, *start.pending,
                                                      line.fields[1], line.fields[2], others));
    }

    Step removeFindingStep(const ScriptLine& line, JsonObject& json) {
        const int row = openRow();
        const auto lines = findingLines(store_, row, FindingsFilter::Both, true);
        if (selectFinding(line, lines, json) == nullptr) {
            return Step::NotOk;
        }
        return findingsOutcome(json, deleteSyndromeFinding(store_, editing_, row, line.code));
    }

    Step addPicksStep(const ScriptLine&, JsonObject& json) {
        // With nothing picked there is nothing to add. Otherwise the answer to leaving the pickers
        // is Yes, which is given before the picks are added to the open syndrome.
        if (!picksPending()) {
            return unchanged(json);
        }
        answerLeavePickers(editing_, MessageAnswer::Yes);
        return findingsOutcome(json, addPickedFindings(store_, editing_, openRow()));
    }

    // The listed finding of the line's code, with the pickers opened on its topic;
    // nothing (and `json` says why) when it is not listed or picks of the other side wait.
    std::optional<Listed> visitListedFinding(const ScriptLine& line, JsonObject& json) {
        auto listed = listedFinding(line.code);
        if (!listed) {
            missing(json, "no listed finding has that code");
            return std::nullopt;
        }
        if (!visitPickers(listed->heading.side, topicOf(*listed))) {
            missing(json, "picks of the other side are pending");
            return std::nullopt;
        }
        return listed;
    }
    // The heading's position indexes the dictionary entry whose text names the topic.
    const std::string& topicOf(const Listed& listed) const {
        return store_.kb().dictionary[listed.heading.position].text;
    }

    Step pickStep(const ScriptLine& line, JsonObject& json) {
        const auto listed = visitListedFinding(line, json);
        if (!listed) {
            return Step::NotOk;
        }
        return outcome(
            json, pickFinding(store_, editing_, FindingLine{listed->text, line.code}, openRow()));
    }

    // fields[1] is the new text. The entry is committed in the topic and on the side of the
    // finding's own heading.
    Step dictEditStep(const ScriptLine& line, JsonObject& json) {
        const auto listed = visitListedFinding(line, json);
        if (!listed) {
            return Step::NotOk;
        }
        DictionaryEditState state;
        const DictionaryCommit commit =
            commitDictionaryEntry(store_, editing_, state, listed->heading.side, topicOf(*listed),
                                  line.fields[1], DictionaryEntryMode::Edit, line.code);
        noteDictionaryChange(state);
        return outcome(json, commit.outcome);
    }

    Step dictDeleteStep(const ScriptLine& line, JsonObject& json) {
        if (!visitListedFinding(line, json)) {
            return Step::NotOk;
        }
        // The names are gathered before the deletion, so the JSON can list the syndromes that held
        // the finding.
        const auto names = syndromesHavingFinding(store_, line.code);
        DictionaryEditState state;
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

    // The heading named `topic`: on the side of the pending picks first, else ocular
    // first.
    std::optional<TopicHeading> headingNamed(const std::string& topic) const {
        // The topic is searched on the side of the pending picks first, or on the ocular side when
        // none are pending, then on the other side. A topic named alike on both sides resolves to
        // the first side searched.
        const std::int16_t first = picksPending() ? editing_.pickerSide : kOcularSide;
        const std::int16_t second = first == kOcularSide ? kSystemicSide : kOcularSide;
        auto heading = findTopicHeading(store_.kb(), first, topic);
        return heading ? heading : findTopicHeading(store_.kb(), second, topic);
    }

    // fields[0] names the topic and fields[1] is the new finding's text. An applied add reports
    // the code it was given and its dictionary position.
    Step dictAddStep(const ScriptLine& line, JsonObject& json) {
        const std::string& topic = line.fields[0];
        const std::optional<TopicHeading> heading = headingNamed(topic);
        if (!heading) {
            return missing(json, "no topic heading is named so");
        }
        if (!visitPickers(heading->side, topic)) {
            return missing(json, "picks of the other side are pending");
        }
        DictionaryEditState state;
        const DictionaryCommit commit =
            commitDictionaryEntry(store_, editing_, state, heading->side, topic, line.fields[1],
                                  DictionaryEntryMode::New, std::nullopt);
        noteDictionaryChange(state);
        const Step step = outcome(json, commit.outcome);
        if (commit.outcome.applied()) {
            json.add("code", static_cast<long long>(commit.outcome.code))
                .add("position", commit.outcome.position);
        }
        return step;
    }

    KnowledgeBaseStore store_;
    EditingState editing_;
    // Set by open and cleared by close; inPlace reads it to tell the syndromes list from the
    // findings editor.
    bool open_ = false; // a syndrome's findings editor is open
    EditingSaveTarget target_;
    std::ostream& out_;
};

const std::vector<Operation>& EditSession::operations() {
    using S = EditSession;
    // Built once, on the first call. The field counts and the code and MIM flags here are what
    // parseScript checks each line against.
    static const std::vector<Operation> table = {
        {"add-syndrome", 2, false, true, Place::SyndromesList, &S::addSyndromeStep},
        {"rename-syndrome", 2, false, false, Place::SyndromesList, &S::renameSyndromeStep},
        {"change-mim", 2, false, true, Place::SyndromesList, &S::changeMimStep},
        {"open", 1, false, false, Place::SyndromesList, &S::openStep},
        {"close", 0, false, false, Place::FindingsEditor, &S::closeStep},
        {"set-finding", 3, true, false, Place::FindingsEditor, &S::setFindingStep},
        {"remove-finding", 1, true, false, Place::FindingsEditor, &S::removeFindingStep},
        {"pick", 1, true, false, Place::FindingsEditor, &S::pickStep},
        {"add-picks", 0, false, false, Place::FindingsEditor, &S::addPicksStep},
        {"dict-add", 2, false, false, Place::FindingsEditor, &S::dictAddStep},
        {"dict-edit", 2, true, false, Place::FindingsEditor, &S::dictEditStep},
        {"dict-delete", 1, true, false, Place::FindingsEditor, &S::dictDeleteStep},
        {"save", 0, false, false, Place::Anywhere, &S::saveStep},
    };
    return table;
}

// Parses the whole script before anything is applied; nothing on a script error.
std::optional<std::vector<ScriptLine>> parseScript(const std::string& text, const std::string& name,
                                                   std::ostream& err) {
    const std::vector<Operation>& operations = EditSession::operations();
    std::vector<ScriptLine> lines;
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        ++number;
        // A CR is removed before the blank check, so CR LF scripts parse the same as LF scripts.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Lines that are empty or hold only blanks and tabs are skipped. A '#' marks a comment
        // only as the very first character, so " #" is parsed as an operation.
        if (line.find_first_not_of(" \t") == std::string::npos || line.front() == '#') {
            continue;
        }
        auto parts = splitTabs(line);
        const auto fail = [&](const std::string& why) {
            err << name << ":" << number << ": " << why << "\n";
            return std::nullopt;
        };
        const auto operation =
            std::find_if(operations.begin(), operations.end(),
                         [&](const Operation& o) { return o.name == parts.front(); });
        if (operation == operations.end()) {
            return fail("unknown operation \"" + parts.front() + "\"");
        }
        const std::string opName(operation->name);
        // splitTabs always returns at least the operation name, so subtracting one leaves the
        // count of fields.
        if (parts.size() - 1 != operation->fields) {
            return fail(opName + " takes " + std::to_string(operation->fields) + " field(s), not " +
                        std::to_string(parts.size() - 1));
        }
        ScriptLine parsed;
        parsed.number = number;
        parsed.operation = &*operation;
        // The fields are converted to Windows-1252 before the code or MIM is read. The error
        // messages quote the UTF-8 parts as typed.
        for (std::size_t i = 1; i < parts.size(); ++i) {
            parsed.fields.push_back(utf8ToWindows1252(parts[i]));
        }
        if (operation->codeFirst) {
            const auto code = readCode(parsed.fields[0]);
            if (!code) {
                return fail("CODE must be decimal digits: \"" + parts[1] + "\"");
            }
            parsed.code = *code;
        }
        if (operation->mimSecond) {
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

// The script is read and fully parsed before the database is loaded, so a script error costs no
// load; an unreadable script returns kExitUsage.
int edit(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto parsed =
        parseArgs(args, {"kb", "out", "script", "user", "computer", "date"}, err, "edit");
    if (!parsed || !parsed->positional.empty() || !parsed->option("kb") || !parsed->option("out") ||
        !parsed->option("script")) {
        err << "usage: velm-kb edit --kb IN --out OUT --script FILE [--user U] [--computer C] "
               "[--date D]\n";
        return kExitUsage;
    }
    // The output database may not go to standard output, where the JSON lines are written.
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
    // Only the script's file name, not its path, prefixes each parse error.
    const auto lines = parseScript(*scriptText, scriptPath.filename().string(), err);
    if (!lines) {
        return kExitUsage;
    }
    LoadOutcome outcome;
    if (const int code = loadForTool(*parsed->option("kb"), outcome, err); code != kExitOk) {
        return code;
    }
    // The change-log user, computer and date default to the system's user name, the computer name
    // and today's date whenever the options are absent.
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
