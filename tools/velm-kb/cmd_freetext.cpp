// velm-kb seal-freetext / open-freetext: the free-text document between its plain RTF
// source and the enciphered VELM.rtf of the program directory.

#include "command.h"
#include "tool_support.h"

#include "kb/atomic_file.h"
#include "kb/database_cipher.h"
#include "kb/keys.h"

#include <filesystem>
#include <optional>
#include <ostream>

namespace velm::tool {
namespace {

// Exit code for a source that is rejected after it was read: not 7-bit, or without the closing
// marker.
constexpr int kExitInvalidSources = 65;

// Writes OUT atomically; false after one line on `err` naming the file and the reason.
bool writeFile(const char* command, const std::string& path, const std::string& content,
               std::ostream& err) {
    // The write goes through writeFileAtomically; only its ok flag and reason are used here.
    const FileWriteResult written = writeFileAtomically(path, content);
    if (!written.ok) {
        err << "velm-kb " << command << ": cannot write " << shownName(path) << ": "
            << written.reason << "\n";
    }
    return written.ok;
}

// Reads plain RTF, checks it, then enciphers it with the free-text key into OUT. OUT is only
// written once both checks pass, so a rejected source leaves OUT untouched.
int runSeal(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) {
        err << "usage: velm-kb seal-freetext IN.rtf OUT\n";
        return kExitUsage;
    }
    if (refusesStandardOutput(args[1], "seal-freetext", err)) {
        return kExitUsage;
    }
    std::string why;
    const auto plain = readInput(args[0], why);
    if (!plain) {
        err << "velm-kb seal-freetext: cannot read " << shownName(args[0]) << ": " << why << "\n";
        return kExitNotFound;
    }
    // The rich-text control writes 7-bit RTF; the document must be the same.
    int line = 1;
    for (unsigned char c : *plain) {
        if (c >= 128) {
            err << shownName(args[0]) << ":" << line
                << ": a byte above 127; write such characters as RTF escapes (\\'hh)\n";
            return kExitInvalidSources;
        }
        if (c == '\n') {
            ++line;
        }
    }
    // A plain substring search: "!Z!" anywhere in the file, even inside RTF control text,
    // satisfies it.
    if (plain->find("!Z!") == std::string::npos) {
        err << shownName(args[0])
            << ": no closing marker !Z!; the program could not add a block to it\n";
        return kExitInvalidSources;
    }
    if (!writeFile("seal-freetext", args[1], sealEnvelope(*plain, freeTextKey()), err)) {
        return kExitWriteFailed;
    }
    out << "sealed " << args[0] << " into " << args[1] << "\n";
    return kExitOk;
}

// Deciphers a free-text file with the same key that seal-freetext uses. The plain result is
// written without the 7-bit or marker checks.
int runOpen(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) {
        err << "usage: velm-kb open-freetext VELM.rtf OUT.rtf\n";
        return kExitUsage;
    }
    if (refusesStandardOutput(args[1], "open-freetext", err)) {
        return kExitUsage;
    }
    std::string why;
    const auto bytes = readInput(args[0], why);
    if (!bytes) {
        err << "velm-kb open-freetext: cannot read " << shownName(args[0]) << ": " << why << "\n";
        return kExitNotFound;
    }
    // An empty optional means the envelope could not be opened. The message then tells an empty
    // input apart from any other failure, and both exit with kExitNotFound.
    const auto plain = openEnvelope(*bytes, freeTextKey());
    if (!plain) {
        err << "velm-kb open-freetext: " << shownName(args[0])
            << (bytes->empty() ? " is empty\n" : " does not begin with [VELM\n");
        return kExitNotFound;
    }
    if (!writeFile("open-freetext", args[1], *plain, err)) {
        return kExitWriteFailed;
    }
    out << "opened " << args[0] << " into " << args[1] << "\n";
    return kExitOk;
}

// Registered as "seal-freetext"; its help text names exit 65, the value of kExitInvalidSources.
const CommandRegistrar sealRegistrar{{
    "seal-freetext",
    "IN.rtf OUT",
    "encipher a plain RTF free-text document into the VELM.rtf format (free-text key); exit "
    "65 when it is not 7-bit or has no !Z! marker",
    runSeal,
}};

// Registered as "open-freetext", the inverse of seal-freetext.
const CommandRegistrar openRegistrar{{
    "open-freetext",
    "VELM.rtf OUT.rtf",
    "decipher a VELM.rtf free-text file into plain RTF",
    runOpen,
}};

} // namespace
} // namespace velm::tool
