// velm-kb picture seal|open: a picture file as the viewer copies it into the pictures
// directory (head enciphered, marker inserted), and the bytes it displays.

#include "command.h"
#include "tool_support.h"

#include "attachments/picture_cipher.h"
#include "kb/atomic_file.h"
#include "kb/keys.h"

#include <filesystem>
#include <ostream>

namespace velm::tool {
namespace {

// The first argument chooses the direction; IN and OUT follow. Both directions use the picture key
// and write OUT atomically.
int picture(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 3 || (args[0] != "seal" && args[0] != "open")) {
        err << "usage: velm-kb picture seal|open IN OUT\n";
        return kExitUsage;
    }
    const bool seal = args[0] == "seal";
    if (refusesStandardOutput(args[2], "picture", err)) {
        return kExitUsage;
    }
    std::string why;
    const std::optional<std::string> in = readInput(args[1], why);
    if (!in) {
        err << "velm-kb picture: cannot read " << shownName(args[1]) << ": " << why << "\n";
        return kExitNotFound;
    }
    // Both encryptpic and dycrypt return an empty optional in the cases reported here as an empty
    // key, and that is treated as a usage error.
    const std::string key = pictureKey();
    std::string bytes;
    std::string line;
    if (seal) {
        std::optional<SealedPicture> sealed = encryptpic(*in, key);
        if (!sealed) {
            err << "velm-kb picture: the picture key is empty\n";
            return kExitUsage;
        }
        // The status line records the input size, plus the output size when sealing happened. For
        // TooShort and AlreadySealed, the returned bytes are still written to OUT.
        switch (sealed->kind) {
        case SealKind::Sealed:
            line =
                "sealed " + std::to_string(in->size()) + " " + std::to_string(sealed->bytes.size());
            break;
        case SealKind::TooShort:
            line = "too-short " + std::to_string(in->size());
            break;
        case SealKind::AlreadySealed:
            line = "already-sealed " + std::to_string(in->size());
            break;
        }
        bytes = std::move(sealed->bytes);
    } else {
        std::optional<OpenedPicture> opened = dycrypt(*in, key);
        if (!opened) {
            err << "velm-kb picture: the picture key is empty\n";
            return kExitUsage;
        }
        // "opened" gives the input and output sizes when IN was sealed; "plain" gives only the
        // input size when it was not.
        line = opened->wasSealed ? "opened " + std::to_string(in->size()) + " " +
                                       std::to_string(opened->bytes.size())
                                 : "plain " + std::to_string(in->size());
        bytes = std::move(opened->bytes);
    }
    // The status line is printed only after OUT has been written.
    if (const FileWriteResult written = writeFileAtomically(args[2], bytes); !written.ok) {
        err << "velm-kb picture: cannot write " << shownName(args[2]) << ": " << written.reason
            << "\n";
        return kExitWriteFailed;
    }
    out << line << "\n";
    return kExitOk;
}

const CommandRegistrar pictureCommand(
    {"picture", "seal|open IN OUT",
     "seal: writes OUT as the viewer copies IN into the pictures directory; open: writes the "
     "bytes a picture file displays (exit 0, 2 IN unreadable, 5 OUT not written)",
     picture});

} // namespace
} // namespace velm::tool
