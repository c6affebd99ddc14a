// velm-kb listing: every syndrome that holds one finding, with the finding's value and
// percent there, as the single-finding listing screen shows them.

#include "command.h"
#include "tool_support.h"

#include "diagnosis/findings_listing.h"
#include "kb/text_encoding.h"

#include <ostream>

namespace velm::tool {
namespace {

// Looks up one finding and prints the listing screen's heading and lines, or the not-present
// message.
int listing(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto parsed = parseArgs(args, {"kb", "finding"}, err, "listing");
    if (!parsed) {
        return kExitUsage;
    }
    const auto file = parsed->option("kb");
    const auto finding = parsed->option("finding");
    // Exactly one --kb and exactly one --finding, with no positional arguments.
    if (!file || !finding || !parsed->positional.empty() || parsed->all("kb").size() != 1 ||
        parsed->all("finding").size() != 1) {
        err << "usage: velm-kb listing --kb FILE --finding TEXT\n";
        return kExitUsage;
    }
    LoadOutcome outcome;
    if (const int code = loadForTool(*file, outcome, err); code != kExitOk) {
        return code;
    }
    const FindingOccurrenceIndex index(outcome.kb);
    // Converted to Windows-1252 so the dictionary lookup and the listing compare in the database's
    // encoding.
    const std::string text = utf8ToWindows1252(*finding);
    // Only a note: the listing still runs, and its empty result decides the exit code.
    if (index.dictionaryPositions(text).empty()) {
        err << "velm-kb listing: \"" << *finding << "\" is not a finding of the dictionary\n";
    }
    const FindingsListing result = listSyndromesWithFinding(outcome.kb, index, text);
    // An empty listing prints kFindingNotPresentMessage as it is, without conversion, and exits 1.
    if (result.lines.empty()) {
        out << kFindingNotPresentMessage << "\r\n";
        return 1;
    }
    out << windows1252ToUtf8(result.heading) << "\r\n";
    for (const auto& line : result.lines) {
        // Each line is value TAB percent TAB name with a CR LF; the name alone is converted to
        // UTF-8.
        out << line.value << '\t' << line.percent << '\t' << windows1252ToUtf8(line.syndrome)
            << "\r\n";
    }
    return kExitOk;
}

const CommandRegistrar listingCommand(
    {"listing", "--kb FILE --finding TEXT",
     "prints the heading of the syndromes listing for one finding, then one line per "
     "syndrome: value TAB percent TAB name; CR LF line breaks (exit 0 listed, 1 the finding is "
     "in no syndrome)",
     listing});

} // namespace
} // namespace velm::tool
