// velm-kb export: writes any database file back as readable knowledge sources.

#include "command.h"
#include "tool_support.h"

#include "kb/database_loader.h"
#include "kb/keys.h"
#include "kb/text_encoding.h"
#include "knowledge_sources.h"

#include <ostream>

namespace velm::tool {
namespace {

// Takes FILE then DIR. DIR is checked before FILE is loaded, so a refused target fails without
// reading the database.
int runExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) {
        err << "usage: velm-kb export FILE DIR\n";
        return kExitUsage;
    }
    if (refusesStandardOutput(args[1], "export", err)) {
        return kExitUsage;
    }
    LoadOutcome loaded;
    // Any nonzero code from loadForTool is passed through unchanged as the command's exit code; it
    // has already written its own message to err.
    if (const int code = loadForTool(args[0], loaded, err); code != kExitOk) {
        return code;
    }
    const KnowledgeBase& kb = loaded.kb;

    // What the sources do not carry is named, so nobody loses it unknowingly.
    if (!kb.changeLog.empty()) {
        // This note and the weight notes below only inform. They never change the exit code or
        // stop the export.
        err << "note: the change log (" << kb.changeLog.size()
            << " entries) is not part of the sources\n";
    }
    // Recomputes each syndrome's total the way the note says a build does: 101 plus the sum of
    // percent times value over its findings. For example, findings (percent 50, value 2) and
    // (percent 10, value 3) give 101 + 100 + 30 = 231.
    for (const Syndrome& s : kb.syndromes) {
        double computed = 101;
        for (const auto& f : s.findings) {
            computed += static_cast<double>(f.percent) * f.value;
        }
        // An exact floating-point comparison, so any difference at all in the stored total is
        // reported.
        if (computed != s.weightTotal) {
            err << "note: the weight total of '" << windows1252ToUtf8(s.name) << "' is "
                << s.weightTotal << " in the file; a build computes " << computed << "\n";
        }
    }
    // An empty string means the directory was written. Any other string is the failure text,
    // passed through withShownName together with DIR.
    if (const std::string problem = writeSourceDirectory(kb, args[1]); !problem.empty()) {
        err << "velm-kb export: " << withShownName(problem, args[1]) << "\n";
        return kExitWriteFailed;
    }
    // The success line goes to out only after the whole directory has been written.
    out << "exported " << kb.syndromeCount() << " syndromes and " << kb.dictionary.size()
        << " dictionary entries to " << shownName(args[1]) << "\n";
    return kExitOk;
}

// Registered during static initialisation under the name "export", with runExport as its handler.
const CommandRegistrar registrar{{
    "export",
    "FILE DIR",
    "write a database file as knowledge sources into DIR (new or empty), ready for "
    "`velm-kb build`",
    runExport,
}};

} // namespace
} // namespace velm::tool
