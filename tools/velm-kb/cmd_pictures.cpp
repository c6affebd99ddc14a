// velm-kb pictures: every picture entry of a database and what the pictures directory
// holds for it.

#include "command.h"
#include "tool_support.h"

#include "attachments/picture_directory.h"
#include "attachments/picture_entries.h"
#include "kb/text_encoding.h"

#include <fstream>
#include <ostream>

namespace velm::tool {
namespace {

// Whether the file carries the marker; nothing when it cannot be read.
std::optional<bool> readsAsSealed(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string head(kPictureHeadLength + kPictureMarker.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (in.bad()) {
        return std::nullopt;
    }
    head.resize(static_cast<std::size_t>(in.gcount()));
    return isSealedPicture(head);
}

int pictures(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::optional<ParsedArgs> parsed = parseArgs(args, {"kb", "dir"}, err, "pictures");
    if (!parsed || !parsed->positional.empty() || !parsed->option("kb") || !parsed->option("dir")) {
        err << "usage: velm-kb pictures --kb FILE --dir DIR\n";
        return kExitUsage;
    }
    LoadOutcome outcome;
    if (const int code = loadForTool(*parsed->option("kb"), outcome, err); code != kExitOk) {
        return code;
    }
    // A directory that is not there is said once, rather than every picture as missing.
    const std::string dirName = *parsed->option("dir");
    std::error_code ec;
    const auto dirStatus = std::filesystem::status(dirName, ec);
    if (!std::filesystem::is_directory(dirStatus)) {
        err << "velm-kb pictures: " << shownName(dirName)
            << (std::filesystem::exists(dirStatus) ? ": not a directory\n"
                                                   : ": no such pictures directory\n");
        return kExitNotFound;
    }
    const PicturesDirectory dir = PicturesDirectory::at(dirName);
    bool allPresent = true;
    for (const Syndrome& s : outcome.kb.syndromes) {
        for (const std::string& entry : s.pictureEntries()) {
            const PictureEntry e = splitPictureEntry(entry);
            const PictureFileLookup found = dir.lookup(e.fileName);
            std::string status = "missing";
            if (found.status == PictureFileStatus::Unsafe) {
                status = "unsafe";
            } else if (found.status == PictureFileStatus::Present) {
                if (const std::optional<bool> sealed = readsAsSealed(found.file)) {
                    status = *sealed ? "present-sealed" : "present-plain";
                }
            }
            allPresent = allPresent && status.starts_with("present");
            out << status << " \"" << windows1252ToUtf8(s.name) << "\" \""
                << windows1252ToUtf8(e.fileName) << "\" \"" << windows1252ToUtf8(e.legend)
                << "\"\n";
        }
    }
    return allPresent ? kExitOk : 1;
}

const CommandRegistrar picturesCommand(
    {"pictures", "--kb FILE --dir DIR",
     "one line per picture entry: present-sealed|present-plain|missing|unsafe, syndrome, file "
     "name, legend (exit 0 all present, 1 otherwise, 2 FILE or DIR not found, 3 corrupted, 4 read "
     "fault)",
     pictures});

} // namespace
} // namespace velm::tool
