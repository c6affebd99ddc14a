// Writing a knowledge base as readable sources: the dictionary and one file per
// syndrome, staged in a directory of their own and put in place whole.

#include "knowledge_sources.h"

#include "kb/atomic_file.h"
#include "kb/database_writer.h"
#include "kb/format_limits.h"
#include "kb/text_encoding.h"
#include "kb/text_trim.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <map>
#include <set>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velm {

std::string formatDictionarySource(const KnowledgeBase& kb) {
    std::string out = "# Findings dictionary: one entry per line, CODE TEXT, in file order.\n"
                      "# Topic headings TT0000, topic ends -9 END, the systemic part -1,\n"
                      "# the closing entry -3.\n";
    for (const Finding& f : kb.dictionary) {
        if (f.code > 0 && f.code % CodeScaleInfo::topicDivisor(kb.codeScale) == 0) {
            out += "\n";
        } else if (f.code == kSystemicPartCode || f.code == kClosingEntryCode) {
            out += "\n";
        }
        out += std::to_string(f.code);
        if (!f.text.empty()) {
            out += " " + windows1252ToUtf8(f.text);
        }
        out += "\n";
    }
    return out;
}

std::string formatSyndromeSource(const KnowledgeBase& kb, int k) {
    const Syndrome& syn = kb.syndrome(k);
    std::map<FindingCode, std::string> textOfCode;
    std::map<std::string, int> uses;
    const std::int32_t divisor = CodeScaleInfo::topicDivisor(kb.codeScale);
    for (const Finding& f : kb.dictionary) {
        if (f.code > 0 && f.code % divisor != 0) {
            textOfCode.emplace(f.code, f.text);
            ++uses[f.text];
        }
    }
    std::string out = "name: " + windows1252ToUtf8(syn.name) + "\n";
    out += "mim: " + std::to_string(syn.mim) + "\n";
    if (syn.auxiliary != 0) {
        out += "auxiliary: " + formatFileReal(syn.auxiliary) + "\n";
    }
    for (const SyndromeFinding& f : syn.findings) {
        out += "finding: " + std::to_string(f.percent) + " " + std::to_string(f.value) + " ";
        auto it = textOfCode.find(f.code);
        const bool byText = it != textOfCode.end() && uses[it->second] == 1 &&
                            !trimmedView(it->second, " \t").empty() &&
                            it->second == trimmedView(it->second, " \t") && it->second[0] != '#';
        out += byText ? windows1252ToUtf8(it->second) : "#" + std::to_string(f.code);
        out += "\n";
    }
    for (const std::string& r : syn.referenceEntries()) {
        out += "reference: " + windows1252ToUtf8(r) + "\n";
    }
    for (const std::string& p : syn.pictureEntries()) {
        out += "picture: " + windows1252ToUtf8(p) + "\n";
    }
    return out;
}

std::string syndromeSourceFileName(const std::string& name1252) {
    std::string base;
    bool pendingDash = false;
    // Accented Windows-1252 letters (0xC0-0xFF) by their plain letter; '-' for the rest.
    static constexpr std::string_view kFolded = "aaaaaa-ceeeeiiiidnooooo-ouuuuy--"
                                                "aaaaaa-ceeeeiiiidnooooo-ouuuuy-y";
    for (unsigned char c : name1252) {
        if (c >= 0xC0) {
            c = static_cast<unsigned char>(kFolded[c - 0xC0]);
        }
        if (std::isalnum(c) != 0 && c < 128) {
            if (pendingDash && !base.empty()) {
                base += '-';
            }
            pendingDash = false;
            base += static_cast<char>(std::tolower(c));
        } else {
            pendingDash = true;
        }
        if (base.size() >= 60) {
            break;
        }
    }
    if (base.empty()) {
        base = "syndrome";
    }
    return base + ".txt";
}

namespace {

// Writes a new file in the staging directory, flushed to disk; the reason when it fails.
std::string writeNewFile(const std::filesystem::path& path, const std::string& content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return systemErrorText(errno);
    }
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return systemErrorText(error);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return systemErrorText(error);
    }
    return ::close(fd) == 0 ? std::string() : systemErrorText(errno);
}

constexpr std::string_view kStagePrefix = ".velm-export-";

// An export killed before it moved its staging directory into place leaves it behind;
// the next export into the same place removes those whose process no longer runs.
void removeStagesOfEndedExports(const std::filesystem::path& parent) {
    std::error_code ec;
    std::filesystem::directory_iterator it(parent, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(kStagePrefix)) {
            continue;
        }
        const std::string digits = name.substr(kStagePrefix.size());
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            std::filesystem::remove_all(it->path(), ignored);
        }
    }
}

// Writes every source file into `stage`; an empty string, or a sentence naming the file
// that failed and why.
std::string writeSourcesInto(const KnowledgeBase& kb, const std::filesystem::path& stage,
                             const std::filesystem::path& shownDir) {
    namespace fs = std::filesystem;
    const fs::path synDir = stage / kSyndromeSourceDir;
    if (::mkdir(synDir.c_str(), 0777) != 0) {
        return "cannot create " + (shownDir / kSyndromeSourceDir).string() + ": " +
               systemErrorText(errno);
    }
    if (const std::string why =
            writeNewFile(stage / kDictionarySourceName, formatDictionarySource(kb));
        !why.empty()) {
        return "cannot write " + (shownDir / kDictionarySourceName).string() + ": " + why;
    }
    std::set<std::string> used;
    for (int k = 1; k <= kb.syndromeCount(); ++k) {
        const std::string name = syndromeSourceFileName(kb.syndrome(k).name);
        std::string file = name;
        for (int n = 2; used.contains(file); ++n) {
            file = name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".txt";
        }
        used.insert(file);
        if (const std::string why = writeNewFile(synDir / file, formatSyndromeSource(kb, k));
            !why.empty()) {
            return "cannot write " + (shownDir / kSyndromeSourceDir / file).string() + ": " + why;
        }
    }
    return {};
}

} // namespace

std::string writeSourceDirectory(const KnowledgeBase& kb, const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path dictPath = dir / kDictionarySourceName;
    const fs::path synDir = dir / kSyndromeSourceDir;
    if (fs::exists(dictPath, ec)) {
        return dictPath.string() + " already exists; export into a new or empty directory";
    }
    if (fs::exists(synDir, ec) && !fs::is_empty(synDir, ec)) {
        return synDir.string() + " is not empty; export into a new or empty directory";
    }
    const bool dirExists = fs::exists(dir, ec);
    if (dirExists && !fs::is_directory(dir, ec)) {
        return dir.string() + " exists and is not a directory";
    }
    // Everything is written into a staging directory first and moved into place at the
    // end, so a failure (a full disk, a file-size limit) leaves no partial sources behind.
    // A new DIR is the staging directory renamed in one step; an existing one receives the
    // staged dictionary and syndromes directory.
    const fs::path parent =
        dir.has_filename() ? dir.parent_path() : dir.parent_path().parent_path();
    if (!dirExists && !parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) {
            return "cannot create " + parent.string() + ": " + ec.message();
        }
    }
    const fs::path stageParent = dirExists ? dir : (parent.empty() ? fs::path(".") : parent);
    removeStagesOfEndedExports(stageParent);
    const fs::path stage = stageParent / (std::string(kStagePrefix) + std::to_string(::getpid()));
    fs::remove_all(stage, ec);
    if (::mkdir(stage.c_str(), 0777) != 0) {
        return "cannot create a directory in " + stageParent.string() + ": " +
               systemErrorText(errno);
    }
    auto abandon = [&](std::string problem) {
        std::error_code ignored;
        fs::remove_all(stage, ignored);
        return problem;
    };
    if (std::string problem = writeSourcesInto(kb, stage, dir); !problem.empty()) {
        return abandon(std::move(problem));
    }
    if (!dirExists) {
        if (::rename(stage.c_str(), dir.c_str()) != 0) {
            return abandon("cannot create " + dir.string() + ": " + systemErrorText(errno));
        }
        return {};
    }
    if (fs::exists(synDir, ec)) {
        fs::remove(synDir, ec); // empty, as checked above
    }
    if (::rename((stage / kSyndromeSourceDir).c_str(), synDir.c_str()) != 0) {
        return abandon("cannot create " + synDir.string() + ": " + systemErrorText(errno));
    }
    if (::rename((stage / kDictionarySourceName).c_str(), dictPath.c_str()) != 0) {
        const int error = errno;
        fs::remove_all(synDir, ec);
        return abandon("cannot write " + dictPath.string() + ": " + systemErrorText(error));
    }
    fs::remove(stage, ec);
    return {};
}

} // namespace velm
