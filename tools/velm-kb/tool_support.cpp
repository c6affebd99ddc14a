#include "tool_support.h"

#include "command.h"
#include "kb/atomic_file.h"
#include "kb/file_bytes.h"
#include "kb/keys.h"

#include "kb/database_cipher.h"

#include <algorithm>
#include <cerrno>
#include <ostream>

#include <unistd.h>

namespace velm::tool {

namespace {

// Whether `bytes` from `at` begin a well-formed UTF-8 sequence; its length, or 0.
std::size_t utf8SequenceAt(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned minimum = 0;
    unsigned code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, code = lead & 0x07u;
    } else {
        return 0;
    }
    if (at + length > bytes.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u) {
            return 0;
        }
        code = (code << 6) | (byte(at + i) & 0x3Fu);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < minimum || code > 0x10FFFF || surrogate ? 0 : length;
}

} // namespace

std::string shownName(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    for (std::size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
            ++i;
        } else if (c == '\n') {
            shown += "\\n", ++i;
        } else if (c == '\t') {
            shown += "\\t", ++i;
        } else if (c == '\r') {
            shown += "\\r", ++i;
        } else if (const std::size_t n = c >= 0x80 ? utf8SequenceAt(name, i) : 0; n > 0) {
            shown.append(name.substr(i, n));
            i += n;
        } else {
            shown += "\\x";
            shown += kHex[c >> 4];
            shown += kHex[c & 0x0F];
            ++i;
        }
    }
    return shown;
}

std::string withShownName(std::string message, const std::string& name) {
    const std::string shown = shownName(name);
    if (name.empty() || shown == name) {
        return message;
    }
    for (std::size_t at = message.find(name); at != std::string::npos;
         at = message.find(name, at + shown.size())) {
        message.replace(at, name.size(), shown);
    }
    return message;
}

std::optional<std::string> readInput(const std::string& file, std::string& why) {
    int error = 0;
    std::optional<std::string> bytes =
        file == "-" ? readDescriptorBytes(STDIN_FILENO, &error) : readStreamBytes(file, &error);
    if (!bytes) {
        why = error == ENOENT   ? std::string("no such file")
              : error == EISDIR ? std::string("it is a directory")
                                : systemErrorText(error);
    }
    return bytes;
}

std::optional<std::string> readWholeFile(const std::string& file) {
    std::string why;
    return readInput(file, why);
}

int loadForTool(const std::string& file, LoadOutcome& outcome, std::ostream& err) {
    outcome = LoadOutcome{};
    const std::string shown = shownName(file == "-" ? std::string("standard input") : file);
    int error = 0;
    const std::optional<std::string> bytes =
        file == "-" ? readDescriptorBytes(STDIN_FILENO, &error) : readStreamBytes(file, &error);
    if (!bytes) {
        outcome.status = LoadStatus::NotFound;
        err << "velm-kb: " << shown << ": ";
        if (error == ENOENT || error == ENOTDIR) {
            err << kDatabaseNotFoundMessage << "\n";
        } else if (error == EISDIR) {
            err << "this is a directory, not a VELM Database file\n";
        } else {
            err << "the file cannot be read (" << systemErrorText(error) << ")\n";
        }
        return kExitNotFound;
    }
    const std::optional<std::string> plain = openEnvelope(*bytes, databaseKey());
    if (!plain) {
        outcome.status = LoadStatus::NotFound;
        err << "velm-kb: " << shown << ": "
            << (bytes->empty() ? "the file is empty, not a VELM Database file"
                               : "not a VELM Database file (it does not begin with \"[VELM\")")
            << "\n";
        return kExitNotFound;
    }
    outcome = parseDatabase(*plain);
    switch (outcome.status) {
    case LoadStatus::Loaded:
        return kExitOk;
    case LoadStatus::NotFound:
        err << "velm-kb: " << shown << ": " << kDatabaseNotFoundMessage << "\n";
        return kExitNotFound;
    case LoadStatus::Corrupted:
        err << "velm-kb: " << shown << ": " << kDatabaseCorruptedMessage << " (" << outcome.detail
            << ")\n";
        return kExitCorrupted;
    case LoadStatus::ReadFault:
        err << "velm-kb: " << shown << ": the database stops loading: " << outcome.detail << "\n";
        return kExitReadFault;
    }
    return kExitReadFault;
}

bool writeWholeFile(const std::string& file, const std::string& bytes, std::ostream& err) {
    const FileWriteResult written = writeFileAtomically(file, bytes);
    if (!written.ok) {
        err << "velm-kb: cannot write " << shownName(file) << ": " << written.reason << "\n";
        return false;
    }
    return true;
}

bool refusesStandardOutput(const std::string& file, const std::string& command, std::ostream& err) {
    if (file != "-") {
        return false;
    }
    err << "velm-kb " << command
        << ": \"-\" cannot stand for the output here: this command writes a file, not text for "
           "standard output\n";
    return true;
}

std::optional<std::string> ParsedArgs::option(const std::string& name) const {
    for (const auto& [key, value] : options) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

std::vector<std::string> ParsedArgs::all(const std::string& name) const {
    std::vector<std::string> values;
    for (const auto& [key, value] : options) {
        if (key == name) {
            values.push_back(value);
        }
    }
    return values;
}

std::optional<ParsedArgs> parseArgs(const std::vector<std::string>& args,
                                    const std::vector<std::string>& knownOptions, std::ostream& err,
                                    const std::string& command) {
    ParsedArgs parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            const std::string name = a.substr(2);
            if (std::find(knownOptions.begin(), knownOptions.end(), name) == knownOptions.end()) {
                err << "velm-kb " << command << ": unknown option " << a << "\n";
                return std::nullopt;
            }
            if (i + 1 >= args.size()) {
                err << "velm-kb " << command << ": " << a << " needs a value\n";
                return std::nullopt;
            }
            parsed.options.emplace_back(name, args[++i]);
        } else {
            parsed.positional.push_back(a);
        }
    }
    return parsed;
}

} // namespace velm::tool
