#pragma once
// Helpers shared by the velm-kb subcommands: loading a database with the program's
// key and reporting failures with the shared exit codes, reading and writing files.

#include "kb/database_loader.h"

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::tool {

// Loads a database file as the program does; "-" reads standard input, and a pipe or a
// process substitution is read like a file. On failure writes one line to `err` saying
// what is wrong with the file (missing, a directory, empty, not a VELM database, ...) and
// returns the exit code for it (2 not found, 3 corrupted, 4 read fault); 0 when loaded.
int loadForTool(const std::string& file, LoadOutcome& outcome, std::ostream& err);

// A file name as messages show it, on one line: control characters and bytes that are not
// UTF-8 are escaped (\n, \t, \xHH).
std::string shownName(std::string_view name);
// `message` with every occurrence of `name` shown as shownName(name).
std::string withShownName(std::string message, const std::string& name);

// The bytes of an input file: "-" is standard input; a pipe, a named pipe or a process
// substitution is read to its end. Without the bytes, `why` says what is wrong in words
// ("no such file", "it is a directory", ...).
std::optional<std::string> readInput(const std::string& file, std::string& why);
std::optional<std::string> readWholeFile(const std::string& file);
// Writes through a temporary file renamed over `file`; false with one line on `err`
// (naming the file and the reason) on failure.
bool writeWholeFile(const std::string& file, const std::string& bytes, std::ostream& err);

// An output file named "-": standard output is only written where the output is text;
// elsewhere this says so on `err` and gives true (the caller exits with kExitUsage).
bool refusesStandardOutput(const std::string& file, const std::string& command, std::ostream& err);

// Parses "--name value" options; positional arguments are returned in order. Unknown
// options and options without a value are reported (false).
struct ParsedArgs {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    std::optional<std::string> option(const std::string& name) const;
    std::vector<std::string> all(const std::string& name) const;
};
std::optional<ParsedArgs> parseArgs(const std::vector<std::string>& args,
                                    const std::vector<std::string>& knownOptions, std::ostream& err,
                                    const std::string& command);

} // namespace velm::tool
