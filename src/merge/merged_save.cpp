#include "merge/merged_save.h"

#include "kb/atomic_file.h"
#include "kb/database_cipher.h"
#include "kb/database_loader.h"
#include "kb/database_writer.h"
#include "kb/file_calls.h"
#include "merge/merge_messages.h"

#include <cerrno>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velm {

namespace {

constexpr const char* kDatabaseName = "expert.txt";

std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// What a name is compared by: the part before its first "." and its last four
// characters, lower-cased; nothing for a name without ".".
std::optional<std::pair<std::string, std::string>> clashKey(const std::string& name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) {
        return std::nullopt;
    }
    const std::string lower = lowerAscii(name);
    const std::size_t tail = lower.size() < 4 ? 0 : lower.size() - 4;
    return std::make_pair(lower.substr(0, dot), lower.substr(tail));
}

// Writes a copy of the bytes of `existing` as the new file `backup` (never over a file),
// flushed to disk; a failed copy leaves nothing behind.
std::string copyAsBackup(const std::filesystem::path& existing,
                         const std::filesystem::path& backup) {
    const auto failed = [&](int error) {
        return existing.filename().string() + " could not be copied to " + backup.string() + ": " +
               systemErrorText(error);
    };
    const int in = ::open(existing.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return failed(errno);
    }
    struct stat status {};
    const mode_t mode = ::fstat(in, &status) == 0 ? (status.st_mode & 07777) : 0644;
    const int out = fileCalls::open(backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return failed(error);
    }
    int error = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        for (ssize_t done = 0; done < got && error == 0;) {
            const ssize_t put =
                fileCalls::write(out, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno != EINTR) {
                error = errno;
            } else if (put > 0) {
                done += put;
            }
        }
        if (error != 0) {
            break;
        }
    }
    if (error == 0 && fileCalls::fsync(out) != 0) {
        error = errno;
    }
    if (fileCalls::close(out) != 0 && error == 0) {
        error = errno;
    }
    ::close(in);
    if (error != 0) {
        fileCalls::unlink(backup.c_str());
        return failed(error);
    }
    return {};
}

// Keeps the bytes `existing` holds now under the new name `backup`, without replacing
// anything. When `existing` is a symbolic link, the backup is the file it leads to (a
// link to the link would show whatever later replaces that file); where no hard link can
// be made (another file system, or one without hard links), the bytes are copied.
std::string linkAsBackup(const std::filesystem::path& existing,
                         const std::filesystem::path& backup) {
    if (fileCalls::linkat(AT_FDCWD, existing.c_str(), AT_FDCWD, backup.c_str(),
                          AT_SYMLINK_FOLLOW) == 0) {
        return {};
    }
    const int error = errno;
    if (error == EXDEV || error == EPERM || error == EMLINK || error == ENOTSUP) {
        return copyAsBackup(existing, backup);
    }
    return existing.filename().string() + " could not be kept as " + backup.string() + ": " +
           systemErrorText(error);
}

} // namespace

std::string CheckIFE(const std::vector<std::string>& existing) {
    std::set<std::pair<std::string, std::string>> taken;
    for (const std::string& name : existing) {
        if (auto key = clashKey(name)) {
            taken.insert(std::move(*key));
        }
    }
    for (long long n = 1;; ++n) {
        std::string candidate = "expert.bk" + std::to_string(n);
        if (taken.count(*clashKey(candidate)) == 0) {
            return candidate;
        }
    }
}

std::string CheckIFE(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    return CheckIFE(names);
}

FileWriteResult writeMergedDatabaseFile(const std::filesystem::path& file,
                                        const KnowledgeBase& merged, std::string_view key,
                                        std::function<std::string()> beforeReplace) {
    AtomicWriteSteps steps;
    steps.prove = [&](std::string_view written) -> std::string {
        const auto plain = openEnvelope(written, key);
        const LoadOutcome again = plain ? parseDatabase(*plain) : LoadOutcome{};
        if (!again.ok() || !(again.kb == merged)) {
            return "the written file does not read back as the merged database";
        }
        return {};
    };
    steps.proveWhileWriting = true;
    steps.beforeReplace = std::move(beforeReplace);
    return writeFileAtomically(file, sealedDatabase(merged, key), steps);
}

MergedSaveResult saveMergedDatabase(const KnowledgeBase& merged,
                                    const std::filesystem::path& programDir, std::string_view key) {
    MergedSaveResult result;
    const std::filesystem::path database = programDir / kDatabaseName;
    auto failure = [&](const std::string& sentence) {
        result.ok = false;
        result.message = std::string(kErrorInSavingFile) + "\r\n" + sentence;
        return result;
    };

    std::error_code ec;
    if (!std::filesystem::is_regular_file(database, ec)) {
        return failure("The default database 'expert.txt' is missing from the VELM directory, so "
                       "there is no old database to keep as a backup; nothing was written.");
    }

    std::filesystem::path backup;
    bool linked = false;
    const FileWriteResult written =
        writeMergedDatabaseFile(database, merged, key, [&]() -> std::string {
            backup = std::filesystem::absolute(programDir / CheckIFE(programDir));
            std::string why = linkAsBackup(database, backup);
            linked = why.empty();
            return why;
        });
    if (!written.ok) {
        if (linked) {
            // The backup holds the unchanged expert.txt: nothing to keep.
            fileCalls::unlink(backup.c_str());
        }
        return failure("The merged database could not be saved: " + written.reason +
                       ". The default database 'expert.txt' is unchanged.");
    }
    result.ok = true;
    result.backup = backup;
    return result;
}

std::string keepMergedDatabaseAsBackup(MergedDatabaseState& state,
                                       const std::filesystem::path& programDir) {
    if (!state.awaitingBackup) {
        return {};
    }
    const std::filesystem::path database = programDir / kDatabaseName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(database, ec)) {
        // The merged file is gone already: there is nothing left to keep.
        state.awaitingBackup = false;
        return {};
    }
    const std::filesystem::path backup =
        std::filesystem::absolute(programDir / CheckIFE(programDir));
    std::string why = linkAsBackup(database, backup);
    if (!why.empty()) {
        return "the merged database could not be kept before the save: " + why;
    }
    state.awaitingBackup = false;
    state.lastBackup = backup;
    return {};
}

} // namespace velm
