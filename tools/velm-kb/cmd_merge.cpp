// velm-kb merge: merges a second knowledge base into a first, as the merge screen does,
// and writes the result to a third file.

#include "command.h"
#include "tool_support.h"

#include "kb/database_loader.h"
#include "kb/keys.h"
#include "merge/merge_databases.h"
#include "merge/merge_messages.h"
#include "merge/merged_save.h"
#include "merge/second_database.h"

#include <filesystem>
#include <ostream>

namespace velm::tool {
namespace {

// Returned when BASE, OTHER or the merge itself is refused.
constexpr int kExitCannotMerge = 6;

// equivalent reports an error when neither path exists, and that counts as not the same. A new OUT
// therefore always passes.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

// Loads BASE with the tool's loader and OTHER with the merge screen's reader. It merges OTHER into
// BASE and writes only OUT.
int merge(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 3) {
        err << "usage: velm-kb merge BASE OTHER OUT\n";
        return kExitUsage;
    }
    const std::filesystem::path base = args[0];
    const std::filesystem::path other = args[1];
    const std::filesystem::path target = args[2];
    if (refusesStandardOutput(args[2], "merge", err)) {
        return kExitUsage;
    }
    // Only one of BASE and OTHER may be "-", because standard input can be read only once.
    if (args[0] == "-" && args[1] == "-") {
        err << "velm-kb merge: standard input (\"-\") can be read once: BASE and OTHER cannot "
               "both be \"-\"\n";
        return kExitUsage;
    }
    // Checked before anything is loaded, so OUT can never overwrite either input.
    if (sameFile(target, base) || sameFile(target, other)) {
        err << "velm-kb merge: OUT must be another file than BASE and OTHER, which are never "
               "changed.\n";
        return kExitUsage;
    }

    LoadOutcome first;
    if (const int code = loadForTool(args[0], first, err); code != kExitOk) {
        return code;
    }
    // A BASE that uses five-digit codes is refused before OTHER is read.
    if (first.kb.codeScale == CodeScale::FiveDigit) {
        err << "velm-kb merge: " << shownName(args[0]) << ": " << kMemoryOldVersionMessage << "\n";
        return kExitCannotMerge;
    }

    // The same key reads OTHER and enciphers OUT.
    const std::string key = databaseKey();
    // Messages name OTHER as "standard input" when it is "-".
    const std::string otherName = shownName(args[1] == "-" ? "standard input" : args[1]);
    std::string why;
    const std::optional<std::string> otherBytes = readInput(args[1], why);
    if (!otherBytes) {
        err << "velm-kb merge: " << otherName << ": " << kSecondDatabaseNotFoundMessage << " ("
            << why << ")\n";
        return kExitNotFound;
    }
    const SecondDatabase second = readSecondDatabase(*otherBytes, key);
    // Each status maps to one exit code: Unreadable to kExitNotFound, NotVelm and Corrupted to
    // kExitCorrupted, ReadFault to kExitReadFault, and OldVersion to kExitCannotMerge.
    switch (second.status) {
    case SecondDatabaseStatus::Loaded:
        break;
    case SecondDatabaseStatus::Unreadable:
        err << "velm-kb merge: " << otherName << ": " << kSecondDatabaseNotFoundMessage << "\n";
        return kExitNotFound;
    case SecondDatabaseStatus::NotVelm:
        err << "velm-kb merge: " << otherName << ": " << kNotAVelmDatabaseMessage
            << (otherBytes->empty() ? " (the file is empty)" : "") << "\n";
        return kExitCorrupted;
    case SecondDatabaseStatus::Corrupted:
        err << "velm-kb merge: " << otherName << ": " << kSecondDatabaseCorruptedMessage << " ("
            << second.detail << ")\n";
        return kExitCorrupted;
    case SecondDatabaseStatus::ReadFault:
        err << "velm-kb merge: " << otherName << ": the database stops loading: " << second.detail
            << "\n";
        return kExitReadFault;
    case SecondDatabaseStatus::OldVersion:
        err << "velm-kb merge: " << otherName << ": " << kOldVersionDatabaseMessage << "\n";
        return kExitCannotMerge;
    }

    // A refusal carries its own message; merged.merged is only dereferenced after ok() is true.
    const MergeOutcome merged = mergeDatabases(first.kb, second.kb);
    if (!merged.ok()) {
        err << "velm-kb merge: " << merged.refusal << "\n";
        return kExitCannotMerge;
    }

    // The merged database is written to OUT with the database key. A failed write returns
    // kExitWriteFailed, and BASE and OTHER are not touched.
    const FileWriteResult written = writeMergedDatabaseFile(target, merged.merged->kb, key);
    if (!written.ok) {
        err << "velm-kb merge: cannot write " << shownName(args[2]) << ": " << written.reason
            << ".\n";
        return kExitWriteFailed;
    }
    out << mergeSummaryLine(*merged.merged) << "\n";
    return kExitOk;
}

const CommandRegistrar mergeCommand(
    {"merge", "BASE OTHER OUT",
     "merges OTHER into BASE as the merge screen does and writes the result to OUT", merge});

} // namespace
} // namespace velm::tool
