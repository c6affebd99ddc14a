#pragma once
// Reading a knowledge-base file: the envelope is opened in memory and the plain text
// is parsed into a KnowledgeBase (in one pass; anything unusual is decided by the
// literal two-pass reading of database_loader_reference.h). No plain copy of the
// database is ever written to disk.

#include "kb/knowledge_base.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace velm {

enum class LoadStatus {
    Loaded,
    NotFound,  // missing, empty, unreadable or without the "[VELM" header
    Corrupted, // an index beyond a table bound
    ReadFault, // a text where a number must stand, the file ending inside a record, ...
};

struct LoadOutcome {
    LoadStatus status = LoadStatus::NotFound;
    KnowledgeBase kb;   // complete when Loaded, empty otherwise
    std::string detail; // for tools and logs: what stopped the load and where (no key)
    bool ok() const { return status == LoadStatus::Loaded; }
};

// Parses deciphered plain text.
LoadOutcome parseDatabase(std::string_view plainText);

// Whether parseDatabase(plainText) loads tables that agree with `expected` as the saver
// writes them (see differenceAfterReload), decided in one reading that compares as it
// goes and builds nothing. False also where they might agree but the one-pass reading
// cannot tell (a double quote written as an apostrophe, a file it hands to the two-pass
// reading): the caller then loads the text and compares the tables to know.
bool readsBackAs(std::string_view plainText, const KnowledgeBase& expected);

// Reads, deciphers and parses a database file (expert.txt or any file of its format).
LoadOutcome loadDatabaseFile(const std::filesystem::path& file, std::string_view key);

// The messages the program shows for the failures it reports (none for a read fault).
inline constexpr std::string_view kDatabaseNotFoundMessage =
    "VELM Database file not found. Make sure it is present in the VELM directory";
inline constexpr std::string_view kDatabaseCorruptedMessage =
    "VELM Database file is correupted, please replace.";

} // namespace velm
