// velm-kb references sort|listing: the references screen's sort and listing without a
// window.

#include "command.h"
#include "tool_support.h"

#include "attachments/references.h"
#include "kb/text_encoding.h"

#include <iostream>
#include <iterator>
#include <ostream>

namespace velm::tool {
namespace {

constexpr const char* kUsage = "usage: velm-kb references sort [FILE]\n"
                               "       velm-kb references listing --kb FILE --syndrome NAME\n";

int sortReferences(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() > 1 || (args.size() == 1 && args[0].starts_with("--"))) {
        err << kUsage;
        return kExitUsage;
    }
    std::string input;
    if (args.empty()) {
        input.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        if (std::cin.bad()) {
            err << "velm-kb references sort: cannot read standard input\n";
            return kExitNotFound;
        }
    } else {
        std::string why;
        const auto bytes = readInput(args[0], why);
        if (!bytes) {
            err << "velm-kb references sort: cannot read " << shownName(args[0]) << ": " << why
                << "\n";
            return kExitNotFound;
        }
        input = *bytes;
    }
    std::vector<std::string> references;
    std::size_t from = 0;
    while (from <= input.size()) {
        std::size_t end = input.find('\n', from);
        if (end == std::string::npos) {
            end = input.size();
        }
        std::string line = input.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            references.push_back(utf8ToWindows1252(line));
        }
        from = end + 1;
    }
    for (const std::string& reference : sortedReferences(std::move(references))) {
        out << windows1252ToUtf8(reference) << '\n';
    }
    return kExitOk;
}

int listReferences(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto parsed = parseArgs(args, {"kb", "syndrome"}, err, "references listing");
    if (!parsed) {
        return kExitUsage;
    }
    const auto file = parsed->option("kb");
    const auto name = parsed->option("syndrome");
    if (!file || !name || !parsed->positional.empty() || parsed->all("kb").size() != 1 ||
        parsed->all("syndrome").size() != 1) {
        err << kUsage;
        return kExitUsage;
    }
    LoadOutcome outcome;
    if (const int code = loadForTool(*file, outcome, err); code != kExitOk) {
        return code;
    }
    const int k = outcome.kb.findSyndromeByName(utf8ToWindows1252(*name));
    if (k == 0) {
        err << "velm-kb references listing: no syndrome \"" << *name << "\"\n";
        return 1;
    }
    const std::vector<std::string> sorted =
        sortedReferences(outcome.kb.syndrome(k).referenceEntries());
    if (sorted.empty()) {
        err << "velm-kb references listing: \"" << *name << "\" has no references\n";
        return 1;
    }
    out << windows1252ToUtf8(referenceListingText(sorted)) << '\n';
    return kExitOk;
}

int references(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kUsage;
        return kExitUsage;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "sort") {
        return sortReferences(rest, out, err);
    }
    if (args[0] == "listing") {
        return listReferences(rest, out, err);
    }
    err << kUsage;
    return kExitUsage;
}

const CommandRegistrar referencesCommand(
    {"references", "sort [FILE] | listing --kb FILE --syndrome NAME",
     "sort: prints the references of FILE (standard input without it; one per line, UTF-8) "
     "in the order the references screen sorts them; listing: the numbered references of one "
     "syndrome as the references screen lists them (exit 1 no such syndrome or no references)",
     references});

} // namespace
} // namespace velm::tool
