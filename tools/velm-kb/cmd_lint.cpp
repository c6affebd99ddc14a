// velm-kb lint: curation warnings for a knowledge base, read either from a database file
// or from a directory of readable sources.

#include "command.h"
#include "tool_support.h"

#include "kb/knowledge_lint.h"
#include "kb/text_encoding.h"
#include "knowledge_sources.h"

#include <filesystem>
#include <optional>
#include <ostream>

namespace velm::tool {
namespace {

// Exit code when at least one warning is printed.
constexpr int kExitWarnings = 1;
// Exit code when the sources fail to read or compile.
constexpr int kExitInvalidSources = 65;

int runLint(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        err << "usage: velm-kb lint FILE|SRC_DIR\n";
        return kExitUsage;
    }
    std::optional<KnowledgeBase> kb;
    std::error_code ec;
    // The error_code form does not throw. An unreadable path reports false and is then loaded as a
    // database file, where the loader reports the failure.
    if (std::filesystem::is_directory(args[0], ec)) {
        std::vector<SourceError> errors;
        const SourceSet sources = readSourceDirectory(args[0], errors);
        // Compiling is tried only when every source file was read without error.
        if (errors.empty()) {
            kb = compileSources(sources, errors);
        }
        if (!kb) {
            for (const auto& e : errors) {
                err << withShownName(e.toString(), args[0]) << "\n";
            }
            // With no base and no errors, kExitNotFound is returned; any listed error gives
            // kExitInvalidSources.
            return errors.empty() ? kExitNotFound : kExitInvalidSources;
        }
    } else {
        LoadOutcome outcome;
        if (const int code = loadForTool(args[0], outcome, err); code != kExitOk) {
            return code;
        }
        kb = std::move(outcome.kb);
    }
    // Warnings are converted from Windows-1252 for output. The summary line is printed even when
    // there are none.
    const auto warnings = lintKnowledgeBase(*kb);
    for (const LintWarning& w : warnings) {
        out << "warning: " << windows1252ToUtf8(w.message) << "\n";
    }
    out << warnings.size() << " warning(s) in " << kb->syndromeCount() << " syndromes\n";
    return warnings.empty() ? kExitOk : kExitWarnings;
}

const CommandRegistrar registrar{{
    "lint",
    "FILE|SRC_DIR",
    "prints curation warnings for a database file or a source directory (a profile option "
    "at 99 %, a thin syndrome, a value-9 finding in two syndromes, an unused finding, two "
    "syndromes that cannot be told apart, a repeated MIM number); exit 0 none, 1 some",
    runLint,
}};

} // namespace
} // namespace velm::tool
