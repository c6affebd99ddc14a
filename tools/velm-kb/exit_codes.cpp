#include "exit_codes.h"

#include "command.h"

#include <algorithm>
#include <map>

namespace velm::tool {

namespace {

const ExitCodeMeaning kSuccess{kExitOk, "success"};
const ExitCodeMeaning kUsage{kExitUsage, "wrong arguments, or a key of the wrong length in "
                                         "the environment"};
const ExitCodeMeaning kNotFound{kExitNotFound,
                                "an input file missing, unreadable or not a VELM database"};
const ExitCodeMeaning kCorrupted{kExitCorrupted,
                                 "the database is corrupted (a table bound is exceeded)"};
const ExitCodeMeaning kReadFault{kExitReadFault, "the database stops loading (a text where a "
                                                 "number must stand, a cut-off record)"};
const ExitCodeMeaning kWriteFailed{kExitWriteFailed,
                                   "the output file could not be written (nothing replaced)"};
const ExitCodeMeaning kInvalidSources{65, "the sources are invalid (each fault is printed)"};

} // namespace

std::vector<ExitCodeMeaning> exitCodesOf(const std::string& command) {
    static const std::map<std::string, std::vector<ExitCodeMeaning>> kTable = {
        {"build",
         {kSuccess, {2, "the sources cannot be read"}, kWriteFailed, kInvalidSources, kUsage}},
        {"check",
         {kSuccess, {1, "loaded with inconsistencies"}, kNotFound, kCorrupted, kReadFault, kUsage}},
        {"decode",
         {kSuccess,
          {2, "IN missing, unreadable or without the \"[VELM\" header"},
          kWriteFailed,
          kUsage}},
        {"diagnose",
         {kSuccess,
          {1, "no syndrome holds all the selected findings"},
          kNotFound,
          {3, "the database is corrupted, or a question would be asked forever"},
          kReadFault,
          {5, "the report could not be written"},
          kUsage}},
        {"edit",
         {kSuccess,
          {1, "an operation was refused or named something missing"},
          kNotFound,
          kCorrupted,
          kReadFault,
          {5, "a save failed (OUT as before that save)"},
          {64, "wrong arguments or a script error"}}},
        {"encode", {kSuccess, {2, "IN missing or unreadable"}, kWriteFailed, kUsage}},
        {"export",
         {kSuccess,
          kNotFound,
          kCorrupted,
          kReadFault,
          {5, "the directory could not be written (nothing left behind)"},
          kUsage}},
        {"find", {kSuccess, {1, "no syndrome found"}, kNotFound, kCorrupted, kReadFault, kUsage}},
        {"freetext",
         {kSuccess,
          {1, "show: no block of that name"},
          {2, "VELM.rtf or BODYFILE missing, unreadable or without the \"[VELM\" header"},
          {3, "no \"!Z!\" where one must stand, or a VELM.rtf that was not read completely"},
          kWriteFailed,
          {6, "set: the body contains \"!Z!\""},
          kUsage}},
        {"lint",
         {kSuccess,
          {1, "warnings were printed"},
          kNotFound,
          kCorrupted,
          kReadFault,
          kInvalidSources,
          kUsage}},
        {"listing",
         {kSuccess,
          {1, "no syndrome found, or the text is not a finding"},
          kNotFound,
          kCorrupted,
          kReadFault,
          kUsage}},
        {"merge",
         {kSuccess,
          kNotFound,
          {3, "BASE or OTHER damaged, or OTHER not a VELM database"},
          kReadFault,
          kWriteFailed,
          {6, "cannot be merged (an old version, a bound exceeded, a finding without a topic)"},
          kUsage}},
        {"open-freetext",
         {kSuccess,
          {2, "IN missing, unreadable or without the \"[VELM\" header"},
          kWriteFailed,
          kUsage}},
        {"picture", {kSuccess, {2, "IN unreadable"}, kWriteFailed, kUsage}},
        {"pictures",
         {kSuccess, {1, "a picture is not present"}, kNotFound, kCorrupted, kReadFault, kUsage}},
        {"references",
         {kSuccess,
          {1, "listing: no such syndrome, or it has no references"},
          kNotFound,
          kCorrupted,
          kReadFault,
          kUsage}},
        {"resave",
         {kSuccess,
          kNotFound,
          kCorrupted,
          kReadFault,
          {5, "OUT could not be written, or the save was refused"},
          kUsage}},
        {"seal-freetext",
         {kSuccess,
          {2, "IN missing or unreadable"},
          kWriteFailed,
          {65, "IN is not 7-bit RTF or has no \"!Z!\" marker"},
          kUsage}},
    };
    const auto found = kTable.find(command);
    if (found == kTable.end()) {
        return {};
    }
    std::vector<ExitCodeMeaning> codes = found->second;
    std::stable_sort(
        codes.begin(), codes.end(),
        [](const ExitCodeMeaning& a, const ExitCodeMeaning& b) { return a.code < b.code; });
    return codes;
}

} // namespace velm::tool
