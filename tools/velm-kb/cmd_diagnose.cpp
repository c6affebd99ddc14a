// velm-kb diagnose: a scripted questioning run. It does what the program does after
// "Yes" to "Go to Compute?" and then "&Go", answers each input box with the next line
// of a replies file and each message box with OK, and writes every box, display and
// watch-window write as JSON Lines.

#include "command.h"
#include "json_lines.h"
#include "tool_support.h"

#include "diagnosis/candidate_findings.h"
#include "diagnosis/candidate_search.h"
#include "diagnosis/consultation_report.h"
#include "diagnosis/question_engine.h"
#include "diagnosis/questioning_events.h"
#include "diagnosis/selection.h"
#include "kb/kb_index.h"
#include "kb/text_encoding.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <ostream>
#include <stdexcept>

namespace velm::tool {
namespace {

// A profile question keeps coming back until it gets an option; with no replies left it
// would come back forever.
struct EndlessQuestion : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const char* iconName(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return "information";
    case MessageIcon::Exclamation:
        return "exclamation";
    case MessageIcon::Question:
        return "question";
    case MessageIcon::Critical: // the questioning never shows one
    case MessageIcon::None:
        break;
    }
    return "none";
}

// Every text written to the transcript passes through here: the strings the run handles are
// Windows-1252 (replyLines converts each reply into it), while the JSON Lines are written as
// UTF-8.
std::string utf8(const std::string& windows1252) {
    return windows1252ToUtf8(windows1252);
}

// Builds the JSON array by hand; a comma goes before every object but the first, told apart by the
// string holding only "[" so far. Two candidates give "[{...},{...}]", none gives "[]".
std::string candidatesJson(const std::vector<DiagnosisCandidate>& candidates) {
    std::string json = "[";
    for (const auto& c : candidates) {
        if (json.size() > 1) {
            json += ',';
        }
        json += JsonObject()
                    .add("name", utf8(c.name))
                    .add("score", c.score)
                    .add("maximum", c.maximum)
                    .add("percent", c.percent)
                    .text();
    }
    return json + "]";
}

// Every box, display and watch-window write as the run shows it, and its end as the
// engine tells it.
class TranscriptPrompter : public Prompter, public QuestioningListener {
  public:
    // The replies are taken by value and consumed from the front, one per input box, so their
    // order is the order the questions are answered in.
    TranscriptPrompter(std::deque<std::string> replies, std::ostream& out)
        : replies_(std::move(replies)), out_(out) {}

    // Takes the next reply, or nothing once the replies are used up; the literal line "<cancel>"
    // is also turned into nothing, which the caller gets as Cancel. With replies {"3",
    // "<cancel>"}, the first box gets "3" and the second and every later box get Cancel. The
    // transcript records a cancelled reply as JSON null. The screen position argument is not used.
    std::optional<std::string> ask(const std::string& prompt, const std::string& title,
                                   const std::string& defaultReply,
                                   std::optional<TwipsPosition>) override {
        std::optional<std::string> reply;
        if (!replies_.empty()) {
            reply = replies_.front();
            replies_.pop_front();
            if (*reply == "<cancel>") {
                reply.reset();
            }
        }
        JsonObject line;
        line.add("event", "input")
            .add("title", utf8(title))
            .add("prompt", utf8(prompt))
            .add("default", utf8(defaultReply));
        if (reply) {
            line.add("reply", utf8(*reply));
        } else {
            line.addNull("reply");
        }
        out_ << line.text() << '\n';
        return reply;
    }

    // Returning is the OK: every message box is answered the same way, and only its text, title
    // and icon are kept in the transcript.
    void message(const std::string& text, const std::string& title, MessageIcon icon) override {
        out_ << JsonObject()
                    .add("event", "message")
                    .add("title", utf8(title))
                    .add("text", utf8(text))
                    .add("icon", iconName(icon))
                    .text()
             << '\n';
    }

    void showAsking(const std::string& syndrome, int percent, int value) override {
        out_ << JsonObject()
                    .add("event", "asking")
                    .add("syndrome", utf8(syndrome))
                    .add("percent", percent)
                    .add("value", value)
                    .text()
             << '\n';
    }

    void writeWatch(const std::string& text) override {
        out_ << JsonObject().add("event", "watch").add("text", utf8(text)).text() << '\n';
    }

    // Of the engine's events only two are acted on: a refused Cancel to a profile question once no
    // replies are left aborts the run by throwing (diagnose catches it and returns 3), and the end
    // of the questioning writes the "end" line with the final ranking. Any other event is ignored.
    void happened(const QuestioningEvent& event) override {
        // A profile question refuses Cancel and comes back: with no replies left it
        // would come back forever.
        if (const auto* refused = std::get_if<ReplyRefused>(&event);
            refused != nullptr && refused->profile && !refused->reply && replies_.empty()) {
            throw EndlessQuestion("the replies ran out on a profile question, which is asked "
                                  "again until it gets one of its options");
        }
        // Any end other than Diagnosis is written as "exit9".
        if (const auto* ended = std::get_if<QuestioningEnded>(&event)) {
            out_ << JsonObject()
                        .add("event", "end")
                        .add("reason",
                             ended->end == QuestioningEnd::Diagnosis ? "diagnosis" : "exit9")
                        .addRaw("candidates", candidatesJson(ended->ranking))
                        .text()
                 << '\n';
        }
    }

  private:
    std::deque<std::string> replies_;
    std::ostream& out_;
};

// One reply per line, exactly as typed: only the line end (LF or CR LF) is removed.
std::deque<std::string> replyLines(const std::string& bytes) {
    std::deque<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const bool lastLine = end == std::string::npos;
        if (lastLine) {
            end = bytes.size();
        }
        std::string line = bytes.substr(start, end - start);
        // A CR is removed only when a LF follows it, so a CR at the very end of the file stays in
        // the last reply.
        if (!lastLine && !line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(utf8ToWindows1252(line));
        start = end + 1;
    }
    return lines;
}

// The whole text must be a number: from_chars accepts a leading minus sign but no plus sign or
// blanks, and an out-of-range value fails too. "75" gives 75, while "75%" and "" give nothing.
std::optional<int> wholeNumber(const std::string& text) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

constexpr const char* kUsage = "usage: velm-kb diagnose --kb FILE --select TEXT [--select TEXT "
                               "...] [--percent P] [--value V] --replies FILE [--report FILE]\n";

// The arguments, threshold ranges and output targets are all checked before any file is read. The
// replies are read before the knowledge base is loaded, and the state is reset before it is filled
// in.
int diagnose(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto parsed =
        parseArgs(args, {"kb", "select", "percent", "value", "replies", "report"}, err, "diagnose");
    if (!parsed) {
        return kExitUsage;
    }
    const auto file = parsed->option("kb");
    const auto repliesFile = parsed->option("replies");
    const auto selection = parsed->all("select");
    // --kb and --replies must each appear exactly once; --percent, --value and --report at most
    // once. No positional arguments are allowed.
    if (!file || !repliesFile || !parsed->positional.empty() || parsed->all("kb").size() != 1 ||
        parsed->all("replies").size() != 1 || parsed->all("percent").size() > 1 ||
        parsed->all("value").size() > 1 || parsed->all("report").size() > 1) {
        err << kUsage;
        return kExitUsage;
    }
    // The number of selected findings must be between 2 and kMaxSelectedFindings, as the findings
    // screen requires before it goes to compute.
    if (selection.size() < 2 || selection.size() > kMaxSelectedFindings) {
        err << "velm-kb diagnose: select 2 to 4 findings, as the findings screen needs to go "
               "to compute\n";
        return kExitUsage;
    }

    DiagnosisState state;
    std::optional<int> percent;
    std::optional<int> value;
    if (const auto text = parsed->option("percent")) {
        percent = wholeNumber(*text);
        // Thresholds outside 50..90 are refused here, so the narrowing cast below always receives
        // a checked value.
        if (!percent || *percent < 50 || *percent > 90) {
            err << "velm-kb diagnose: --percent takes a whole number from 50 to 90\n";
            return kExitUsage;
        }
    }
    if (const auto text = parsed->option("value")) {
        value = wholeNumber(*text);
        if (!value || *value < 2 || *value > 5) {
            err << "velm-kb diagnose: --value takes a whole number from 2 to 5\n";
            return kExitUsage;
        }
    }

    const auto reportFile = parsed->option("report");
    if (reportFile && refusesStandardOutput(*reportFile, "diagnose", err)) {
        return kExitUsage;
    }
    // Only one of the two inputs may come from standard input, since it can be read only once.
    if (*file == "-" && *repliesFile == "-") {
        err << "velm-kb diagnose: standard input (\"-\") can be read once: give it to --kb or "
               "to --replies, not both\n";
        return kExitUsage;
    }
    std::string why;
    const auto replyBytes = readInput(*repliesFile, why);
    if (!replyBytes) {
        err << "velm-kb diagnose: cannot read the replies file " << shownName(*repliesFile) << ": "
            << why << "\n";
        return kExitNotFound;
    }
    LoadOutcome loaded;
    if (const int code = loadForTool(*file, loaded, err); code != kExitOk) {
        return code;
    }
    const KnowledgeBase& kb = loaded.kb;

    // The reset comes first, so the threshold overrides and the selected findings below are
    // written onto the freshly reset state.
    ResetDiagnosis(state, kb);
    if (percent) {
        state.percentThreshold = static_cast<std::int16_t>(*percent);
    }
    if (value) {
        state.valueThreshold = static_cast<std::int16_t>(*value);
    }
    // Each finding is compared after conversion to Windows-1252, against the findings already
    // stored in the state, so a duplicate is caught wherever it appears in the list. The
    // post-increment fills the next slot and counts it.
    for (const auto& text : selection) {
        const std::string finding = utf8ToWindows1252(text);
        const auto chosen = selectedTexts(state);
        if (std::find(chosen.begin(), chosen.end(), finding) != chosen.end()) {
            err << "velm-kb diagnose: \"" << text << "\" is selected twice\n";
            return kExitUsage;
        }
        state.selected[static_cast<std::size_t>(state.selectionCount++)].text = finding;
    }

    const FindingOccurrenceIndex occurrences(kb);
    prepareCandidatesForCompute(state, kb, occurrences);
    // No syndrome holds all the selected findings, so there is nothing to compute; this ends with
    // exit code 1 and no transcript.
    if (state.workingList.empty()) {
        err << "velm-kb diagnose: no syndrome holds all the selected findings together, so "
               "there is nothing to compute\n";
        return 1;
    }
    const KnowledgeBaseIndex index(kb);
    buildCandidateFindingsList(state, kb, index);

    // The one object is both the prompter that answers the boxes and a listener on the session's
    // events; the log keeps the events so the report can be built from them afterwards.
    TranscriptPrompter transcript(replyLines(*replyBytes), out);
    QuestioningLog log;
    QuestioningSession session(state, kb, index, transcript);
    session.addListener(transcript);
    session.addListener(log);
    try {
        // The session is opened and then run, in that order.
        session.open();
        session.go();
        if (reportFile) {
            const ConsultationReport report =
                consultationReport(log.events(), consultationDateTimeNow());
            // Flushing first makes sure the transcript is complete on standard output even when
            // writing the report fails and the command returns kExitWriteFailed.
            out.flush();
            if (!writeWholeFile(*reportFile, utf8(consultationReportText(report, kb)), err)) {
                return kExitWriteFailed;
            }
        }
    } catch (const EndlessQuestion& e) {
        // The transcript lines written up to the endless question are flushed before the error is
        // reported.
        out.flush();
        err << "velm-kb diagnose: " << e.what() << "; add a reply to the replies file\n";
        return 3;
    }
    return kExitOk;
}

const CommandRegistrar diagnoseCommand(
    {"diagnose",
     "--kb FILE --select TEXT --select TEXT [--select TEXT ...] [--percent P] [--value V] "
     "--replies FILE [--report FILE]",
     "runs the questioning after \"Go to Compute?\" with one reply per line of the replies "
     "file (<cancel> or the end of the file: Cancel) and writes the transcript as JSON Lines, "
     "with --report also the consultation report as text "
     "(exit 1 no candidate, 3 a question that would be asked forever)",
     diagnose});

} // namespace
} // namespace velm::tool
