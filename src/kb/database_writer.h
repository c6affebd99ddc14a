#pragma once
// Writing the knowledge base: the plain text of the file format, the change-log entry
// each save appends (ReconfigA), and the atomic, enciphered write of the file.

#include "kb/knowledge_base.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace velm {

// Who saves, when, and which syndrome is current: written into the change log.
struct SaveContext {
    std::string userName;
    std::string computerName;
    std::string currentSyndromeName;  // empty when no syndrome is current
    std::string date;                 // "dd - mmm - yyyy"
};

// The plain text of the file format, every line ended by CR LF.
std::string formatDatabase(const KnowledgeBase& kb);

// Appends one change-log entry, or nothing when the user or computer name is empty.
// Returns whether an entry was appended.
bool ReconfigA(KnowledgeBase& kb, const SaveContext& context);

struct SaveResult {
    bool ok = false;
    std::string error;  // a sentence for the user when !ok
};

// Writes "[VELM@!]" + the enciphered plain text to `file` through a temporary file in
// the same directory that is flushed and renamed over `file`; on any failure `file` is
// left exactly as it was and the temporary file is removed.
SaveResult writeDatabaseFile(const std::filesystem::path& file, const KnowledgeBase& kb,
                             std::string_view key);

// The database saver: ReconfigA, then the atomic write of `file`. When the write fails
// the appended change-log entry is taken back, so memory matches the file on disk.
SaveResult saveDatabase(KnowledgeBase& kb, const std::filesystem::path& file,
                        std::string_view key, const SaveContext& context);

// Today's date as the change log writes it, e.g. "05 - Mar - 2026".
std::string formatChangeLogDate(int year, int month, int day);
std::string todayChangeLogDate();

// Reals of the file: whole numbers without a decimal point, others with a period and at
// least one digit before it ("0.5").
std::string formatFileReal(double value);

}  // namespace velm
