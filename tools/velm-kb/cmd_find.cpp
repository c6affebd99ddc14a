// velm-kb find: the syndromes that hold every selected finding, reported in the words
// of the findings screen's search message.

#include "command.h"
#include "tool_support.h"

#include "diagnosis/candidate_search.h"
#include "diagnosis/selection.h"
#include "kb/text_encoding.h"

#include <algorithm>
#include <ostream>

namespace velm::tool {
namespace {

// Parses the repeatable options kb and select. The selection is validated and stored in a
// DiagnosisState before the database is loaded, so argument mistakes never cost a load.
int find(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto parsed = parseArgs(args, {"kb", "select"}, err, "find");
    if (!parsed) {
        return kExitUsage;
    }
    const auto file = parsed->option("kb");
    const auto selection = parsed->all("select");
    // Requires exactly one --kb and no positional arguments. The count is checked because option()
    // alone would accept a repeated --kb.
    if (!file || !parsed->positional.empty() || parsed->all("kb").size() != 1) {
        err << "usage: velm-kb find --kb FILE --select TEXT [--select TEXT ...]\n";
        return kExitUsage;
    }
    // The findings screen searches for two to four findings; one goes to the listing.
    if (selection.size() < 2 || selection.size() > kMaxSelectedFindings) {
        err << "velm-kb find: select 2 to 4 findings (one finding: velm-kb listing)\n";
        return kExitUsage;
    }
    DiagnosisState state;
    // Each text is converted to Windows-1252 before the duplicate check, so it is compared in the
    // encoding the stored selection uses. A repeat is refused as a usage error.
    for (const auto& text : selection) {
        const std::string finding = utf8ToWindows1252(text);
        const auto chosen = selectedTexts(state);
        if (std::find(chosen.begin(), chosen.end(), finding) != chosen.end()) {
            err << "velm-kb find: \"" << text << "\" is selected twice\n";
            return kExitUsage;
        }
        // selectionCount is the next free slot. It is used as the index and then incremented, so
        // the selected texts stay in the order given.
        state.selected[static_cast<std::size_t>(state.selectionCount++)].text = finding;
    }
    LoadOutcome outcome;
    if (const int code = loadForTool(*file, outcome, err); code != kExitOk) {
        return code;
    }
    const FindingOccurrenceIndex index(outcome.kb);
    // A text absent from the dictionary only gets a note. The search still runs, and the exit code
    // then comes from the report alone.
    for (const auto& text : selectedTexts(state)) {
        if (index.dictionaryPositions(text).empty()) {
            err << "velm-kb find: \"" << windows1252ToUtf8(text)
                << "\" is not a finding of the dictionary\n";
        }
    }
    // findCandidates fills the state from the database and index; findSyndsReport then builds the
    // screen's message from that same state, so this order is required.
    findCandidates(state, outcome.kb, index);
    const FindSyndsReport report = findSyndsReport(state);
    // The report text is converted back to UTF-8 and ended with CR LF, matching the line breaks
    // the message already uses.
    out << windows1252ToUtf8(report.text) << "\r\n";
    return report.found ? kExitOk : 1;
}

const CommandRegistrar findCommand(
    {"find", "--kb FILE --select TEXT --select TEXT [--select TEXT ...]",
     "prints the message the findings screen shows for 2 to 4 selected findings, CR LF line "
     "breaks, ended by CR LF (exit 0 syndromes found, 1 none)",
     find});

} // namespace
} // namespace velm::tool
