// velm-kb build: compiles the readable sources of a knowledge base into a database file.

#include "command.h"
#include "tool_support.h"

#include "kb/database_writer.h"
#include "kb/keys.h"
#include "knowledge_sources.h"

#include <ostream>

namespace velm::tool {
namespace {

constexpr int kExitInvalidSources = 65;

int runBuild(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) {
        err << "usage: velm-kb build SRC_DIR OUT\n";
        return kExitUsage;
    }
    if (refusesStandardOutput(args[1], "build", err)) {
        return kExitUsage;
    }
    std::vector<SourceError> errors;
    const SourceSet sources = readSourceDirectory(args[0], errors);
    if (!errors.empty()) {
        for (const auto& e : errors) {
            err << withShownName(e.toString(), args[0]) << "\n";
        }
        return kExitNotFound;
    }
    const auto kb = compileSources(sources, errors);
    if (!kb) {
        for (const auto& e : errors) {
            err << withShownName(e.toString(), args[0]) << "\n";
        }
        err << "velm-kb build: " << errors.size() << " error(s); " << shownName(args[1])
            << " was not written\n";
        return kExitInvalidSources;
    }
    const SaveResult saved = writeDatabaseFile(args[1], *kb, databaseKey());
    if (!saved.ok) {
        err << "velm-kb build: " << withShownName(saved.error, args[1]) << "\n";
        return kExitWriteFailed;
    }
    out << "built " << args[1] << ": syndromes=" << kb->syndromeCount()
        << " entries=" << kb->findingsEntryCount() << " dictionary=" << kb->dictionary.size()
        << "\n";
    return kExitOk;
}

const CommandRegistrar registrar{{
    "build",
    "SRC_DIR OUT",
    "compile knowledge sources (SRC_DIR/dictionary.txt, SRC_DIR/syndromes/*.txt) into an "
    "enciphered database file; exit 65 when the sources are invalid (each fault is printed as "
    "file:line: message)",
    runBuild,
}};

} // namespace
} // namespace velm::tool
