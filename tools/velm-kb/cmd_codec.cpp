// velm-kb decode / encode: the database envelope off and on.

#include "command.h"
#include "tool_support.h"

#include "kb/database_cipher.h"
#include "kb/keys.h"

#include <iostream>

namespace velm::tool {
namespace {

int decode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty() || args.size() > 2) {
        err << "usage: velm-kb decode IN [OUT]\n";
        return kExitUsage;
    }
    std::string why;
    const auto bytes = readInput(args[0], why);
    if (!bytes) {
        err << "velm-kb decode: cannot read " << shownName(args[0]) << ": " << why << "\n";
        return kExitNotFound;
    }
    const auto plain = openEnvelope(*bytes, databaseKey());
    if (!plain) {
        err << "velm-kb decode: " << shownName(args[0])
            << (bytes->empty() ? " is empty, not a VELM file\n"
                               : " is not a VELM file (no \"[VELM\" header)\n");
        return kExitNotFound;
    }
    // "-" as OUT: the plain text goes to standard output, as without OUT.
    if (args.size() == 2 && args[1] != "-") {
        return writeWholeFile(args[1], *plain, err) ? kExitOk : kExitWriteFailed;
    }
    out.write(plain->data(), static_cast<std::streamsize>(plain->size()));
    return out ? kExitOk : kExitWriteFailed;
}

int encode(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
    if (args.size() != 2) {
        err << "usage: velm-kb encode IN OUT\n";
        return kExitUsage;
    }
    if (refusesStandardOutput(args[1], "encode", err)) {
        return kExitUsage;
    }
    std::string why;
    const auto plain = readInput(args[0], why);
    if (!plain) {
        err << "velm-kb encode: cannot read " << shownName(args[0]) << ": " << why << "\n";
        return kExitNotFound;
    }
    return writeWholeFile(args[1], sealEnvelope(*plain, databaseKey()), err) ? kExitOk
                                                                             : kExitWriteFailed;
}

const CommandRegistrar
    decodeCommand({"decode", "IN [OUT]",
                   "writes the deciphered plain text of a database file "
                   "(to standard output without OUT or with OUT \"-\"; IN \"-\" is standard input)",
                   decode});
const CommandRegistrar encodeCommand({"encode", "IN OUT",
                                      "enciphers a plain-text database into a database file",
                                      encode});

} // namespace
} // namespace velm::tool
