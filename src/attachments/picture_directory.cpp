/*
 * Locates the pictures directory and does the lookups, copies, renames and deletions of picture
 * files in it with POSIX calls. A named file is first checked with isUnsafePictureName. lookup
 * then resolves the stored Windows-1252 name to the spelling on disk: the exact spelling first,
 * then a case-blind scan. Copies go through a temporary file. Copies and renames are put in place
 * by a move that never replaces an existing name, and the directory is synced afterwards.
 */
#include "attachments/picture_directory.h"

#include "attachments/picture_names.h"
#include "kb/atomic_file.h"
#include "kb/file_calls.h"
#include "kb/text_encoding.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velm {

namespace fs = std::filesystem;

namespace {

bool canList(const fs::path& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) {
        return false;
    }
    ::closedir(d);
    return true;
}

bool isRegularFile(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

// The whole file, or the errno of the failure.
bool readAll(const fs::path& file, std::string& bytes, int& error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // st is zeroed beforehand, so a failed fstat reports its own errno. A file that turns out
        // to be a directory reports EISDIR.
        error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return false;
    }
    bytes.clear();
    // st_size only sizes the reservation. The loop reads in 64 KiB chunks until read returns 0,
    // retrying calls interrupted by a signal.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            ::close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool writeAll(int fd, std::string_view bytes, int& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = fileCalls::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Puts `from` at `to` only when nothing is at `to`; `from` is gone afterwards on success.
int moveWithoutReplacing(const fs::path& from, const fs::path& to) {
    // RENAME_NOREPLACE makes the rename fail with EEXIST instead of replacing a file at `to`.
    if (fileCalls::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // These errors mean the kernel or file system lacks the flag. Any other error, EEXIST
    // included, is returned as it is.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return errno;
    }
    // A file system without the no-replace rename: a hard link fails where a name exists.
    if (fileCalls::link(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    // Once the link is made the file has both names; unlinking `from` leaves only `to`.
    fileCalls::unlink(from.c_str());
    return 0;
}

// Makes the new or changed entry durable; failures to open or sync are ignored.
void syncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

PicturesDirectory PicturesDirectory::find(const fs::path& programDir) {
    for (const char* spelling : {"Pictures", "pictures"}) {
        const fs::path candidate = programDir / spelling;
        std::error_code ec;
        if (fs::is_directory(candidate, ec)) {
            return PicturesDirectory(candidate, canList(candidate));
        }
    }
    // Any other spelling ("PICTURES"): the first in name order, so the choice is stable.
    fs::path best;
    std::error_code ec;
    for (fs::directory_iterator it(programDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (upperCase1252(name) == "PICTURES" && it->is_directory(typeError) &&
            (best.empty() || it->path() < best)) {
            best = it->path();
        }
    }
    if (!best.empty()) {
        return PicturesDirectory(best, canList(best));
    }
    return PicturesDirectory(programDir / "Pictures", false);
}

PicturesDirectory PicturesDirectory::at(const fs::path& dir) {
    std::error_code ec;
    return PicturesDirectory(dir, fs::is_directory(dir, ec) && canList(dir));
}

PictureFileLookup PicturesDirectory::lookup(std::string_view name) const {
    // The name is checked before availability, so an unsafe name is reported as Unsafe even
    // without a directory.
    if (isUnsafePictureName(name)) {
        return {PictureFileStatus::Unsafe, {}};
    }
    if (!available_) {
        return {PictureFileStatus::Unavailable, {}};
    }
    if (name.empty()) {
        return {PictureFileStatus::Missing, {}};
    }
    // Names are stored in Windows-1252 but the file system is addressed in UTF-8. The exact
    // spelling is tried first, sparing a scan.
    const fs::path exact = dir_ / windows1252ToUtf8(name);
    if (isRegularFile(exact)) {
        return {PictureFileStatus::Present, exact};
    }
    fs::path best;
    std::error_code ec;
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        // Entries whose names cannot be written in Windows-1252 never match. Among several
        // matches, say abcd.gif and ABCD.GIF, the smallest path wins, so the choice is stable.
        const std::optional<std::string> onDisk = exactWindows1252(it->path().filename().string());
        if (onDisk && samePictureName(*onDisk, name) && isRegularFile(it->path()) &&
            (best.empty() || it->path() < best)) {
            best = it->path();
        }
    }
    // A listing error counts as an unreadable directory even when a match was already seen.
    if (ec) {
        return {PictureFileStatus::Unavailable, {}};
    }
    if (best.empty()) {
        return {PictureFileStatus::Missing, {}};
    }
    return {PictureFileStatus::Present, best};
}

PictureCopyResult PicturesDirectory::copyAndSeal(const fs::path& source, std::string_view newName,
                                                 std::string_view key) const {
    if (isUnsafePictureName(newName) || newName.empty()) {
        return {PictureCopyOutcome::Unsafe, SealKind::Sealed, {}};
    }
    // A file of that name in any letter case counts as present, and nothing is copied over it.
    if (lookup(newName).status == PictureFileStatus::Present) {
        return {PictureCopyOutcome::AlreadyPresent, SealKind::Sealed, {}};
    }
    auto failed = [](int error) {
        return PictureCopyResult{PictureCopyOutcome::Failed, SealKind::Sealed,
                                 systemErrorText(error)};
    };
    std::string bytes;
    int error = 0;
    // A failure to read the source is reported with the bare system text, unlike the directory
    // failures below.
    if (!readAll(source, bytes, error)) {
        return failed(error);
    }
    std::optional<SealedPicture> sealed = encryptpic(bytes, key);
    if (!sealed) {
        return failed(EINVAL);
    }

    const fs::path target = dir_ / windows1252ToUtf8(newName);
    // A failure from here on is the directory's: the sentence names the copy it was for.
    auto notCopied = [&](int error) {
        return PictureCopyResult{
            PictureCopyOutcome::Failed, SealKind::Sealed,
            "The picture could not be copied to the VELM pictures directory as " +
                target.filename().string() + ": " + systemErrorText(error) + "."};
    };
    // The temporary file lives in the target directory, so the final move stays on one file
    // system.
    std::string pattern = (dir_ / ".velm-picture-XXXXXX").string();
    const int fd = fileCalls::makeTemporary(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        return notCopied(errno);
    }
    // The pattern, as makeTemporary leaves it, names the file it created. It is removed on every
    // failure below.
    const fs::path temp = pattern;
    // The data is synced before the name appears, and mode 0644 makes the copy readable by others.
    if (!writeAll(fd, sealed->bytes, error) || fileCalls::fsync(fd) != 0 ||
        fileCalls::fchmod(fd, 0644) != 0) {
        error = error != 0 ? error : errno;
        fileCalls::close(fd);
        fileCalls::unlink(temp.c_str());
        return notCopied(error);
    }
    if (fileCalls::close(fd) != 0) {
        error = errno;
        fileCalls::unlink(temp.c_str());
        return notCopied(error);
    }
    // Fails with EEXIST if a file took the exact target name since the lookup above.
    if (const int moveError = moveWithoutReplacing(temp, target); moveError != 0) {
        fileCalls::unlink(temp.c_str());
        return notCopied(moveError);
    }
    syncDirectory(dir_);
    return {PictureCopyOutcome::Copied, sealed->kind, {}};
}

PictureFileResult PicturesDirectory::rename(std::string_view oldName,
                                            std::string_view newName) const {
    if (isUnsafePictureName(newName) || isUnsafePictureName(oldName) || newName.empty()) {
        return {false, systemErrorText(EINVAL)};
    }
    const PictureFileLookup old = lookup(oldName);
    if (old.status != PictureFileStatus::Present) {
        // A missing file gives ENOENT; a missing or unreadable directory gives ENOTDIR.
        return {false, systemErrorText(available_ ? ENOENT : ENOTDIR)};
    }
    const fs::path target = dir_ / windows1252ToUtf8(newName);
    // Renaming to the spelling the file already has changes nothing.
    if (target == old.file) {
        return {true, {}};
    }
    // A clash without regard to case counts, except with the file itself (a change of
    // letter case only).
    std::error_code ec;
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<std::string> onDisk = exactWindows1252(it->path().filename().string());
        // The file itself is skipped, so abcd.gif may become ABCD.GIF. Any other entry with the
        // new name, in any case, refuses the rename.
        if (it->path() != old.file &&
            (it->path() == target || (onDisk && samePictureName(*onDisk, newName)))) {
            return {false, systemErrorText(EEXIST)};
        }
    }
    if (const int error = moveWithoutReplacing(old.file, target); error != 0) {
        return {false, "The picture file " + std::string(oldName) + " could not be renamed to " +
                           std::string(newName) + ": " + systemErrorText(error) + "."};
    }
    syncDirectory(dir_);
    return {true, {}};
}

bool PicturesDirectory::remove(std::string_view name) const {
    const PictureFileLookup found = lookup(name);
    if (found.status != PictureFileStatus::Present) {
        return false;
    }
    // Only the on-disk spelling found by lookup is unlinked. Unsafe, missing or unavailable names
    // give false without any call.
    return fileCalls::unlink(found.file.c_str()) == 0;
}

} // namespace velm
