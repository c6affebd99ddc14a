#include "kb/atomic_file.h"

#include "kb/file_calls.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <future>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velm {

namespace {

bool writeAll(int fd, std::string_view bytes, int& error) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = fileCalls::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// The file a save really replaces: a symbolic link is followed (link by link, so that a
// dangling link still names the file it would create), and the link itself stays.
std::filesystem::path resolveLinks(const std::filesystem::path& target) {
    std::filesystem::path real = target;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(real, ec)) {
            break;
        }
        const std::filesystem::path link = std::filesystem::read_symlink(real, ec);
        if (ec) {
            break;
        }
        real = link.is_absolute() ? link : real.parent_path() / link;
    }
    return real;
}

// Why an existing target that is not a regular file is not replaced: renaming over a
// device node or a socket would destroy it, and a named pipe would never be written.
std::string notARegularFile(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "it is a directory, not a file";
    }
    if (S_ISFIFO(mode)) {
        return "it is a named pipe (FIFO), not a regular file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "it is a device, not a regular file";
    }
    if (S_ISSOCK(mode)) {
        return "it is a socket, not a regular file";
    }
    return "it is not a regular file";
}

// The process id a temporary name "….saving-PID-N" carries, or 0 when `name` is not one.
pid_t savingProcessOf(const std::string& name) {
    static constexpr std::string_view kMark = ".saving-";
    const std::size_t mark = name.rfind(kMark);
    if (mark == std::string::npos || mark == 0) {
        return 0;
    }
    const std::string_view rest = std::string_view(name).substr(mark + kMark.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) {
        return 0;
    }
    auto allDigits = [](std::string_view s) {
        return s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    const std::string_view pid = rest.substr(0, dash);
    if (!allDigits(pid) || !allDigits(rest.substr(dash + 1)) || pid.size() > 9) {
        return 0;
    }
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

// A writer killed between creating its temporary file and renaming it leaves that file
// behind; the next write into the directory removes those whose process no longer runs.
void removeTemporariesOfEndedWriters(const std::filesystem::path& directory) {
    std::error_code ec;
    const std::filesystem::path dir = directory.empty() ? "." : directory;
    std::filesystem::directory_iterator it(dir, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const pid_t pid = savingProcessOf(name);
        if (pid <= 0 || pid == ::getpid()) {
            continue;
        }
        if (::kill(pid, 0) == 0 || errno != ESRCH) {
            continue; // still running, or not ours to judge
        }
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            fileCalls::unlink(it->path().c_str());
        }
    }
}

// A new file beside `real` under a name no one else uses; its descriptor, or -1 with
// errno set.
int createTemporary(const std::filesystem::path& real, std::filesystem::path& temp) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = real;
        temp += ".saving-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        const int fd = fileCalls::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// The replaced file's blocks are released when its last reference goes, and on a
// journalling file system that costs as much as writing the new file. The rename is
// done while the old file is held open; letting go of it on a thread of its own keeps
// the release off the way back to the user.
void letGoOfReplacedFile(int fd) {
    if (fd < 0) {
        return;
    }
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(fd);
    }
}

} // namespace

std::string systemErrorText(int error) {
    if (error == EFBIG) {
        // The limit on the size of the files this process may write (ulimit -f) was
        // reached: as final as a full disk.
        return "File too large (the limit on the size of files this process may write was "
               "reached)";
    }
    return std::generic_category().message(error);
}

FileWriteResult writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                    const AtomicWriteSteps& steps) {
    const std::filesystem::path real = resolveLinks(target);

    // A file the user cannot write is not replaced behind their back: renaming over it
    // would only need the directory to be writable.
    struct stat old {};
    const bool exists = ::stat(real.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        return FileWriteResult{false, notARegularFile(old.st_mode)};
    }
    if (exists && ::access(real.c_str(), W_OK) != 0) {
        return FileWriteResult{false, systemErrorText(errno)};
    }
    removeTemporariesOfEndedWriters(real.parent_path());

    std::filesystem::path temp;
    const int fd = createTemporary(real, temp);
    if (fd < 0) {
        return FileWriteResult{false, systemErrorText(errno)};
    }
    auto fail = [&](std::string reason) {
        fileCalls::unlink(temp.c_str());
        return FileWriteResult{false, std::move(reason)};
    };
    if (exists) {
        // The replacement keeps the file's permission bits and, where allowed, its owner.
        if (fileCalls::fchmod(fd, old.st_mode & 07777) != 0) {
            const int error = errno;
            fileCalls::close(fd);
            return fail(systemErrorText(error));
        }
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
        }
    }
    // Flushing mostly waits on the disk: a proof that may run meanwhile does.
    std::future<std::string> proof;
    if (steps.prove && steps.proveWhileWriting) {
        try {
            proof = std::async(std::launch::async, steps.prove, bytes);
        } catch (const std::system_error&) {
            // No thread to spare: the proof runs after the flush instead.
        }
    }
    auto proofAnswer = [&]() -> std::string {
        if (proof.valid()) {
            return proof.get();
        }
        return steps.prove ? steps.prove(bytes) : std::string();
    };
    int error = 0;
    if (!writeAll(fd, bytes, error) || fileCalls::fsync(fd) != 0) {
        error = error != 0 ? error : errno;
        fileCalls::close(fd);
        if (proof.valid()) {
            proof.wait();
        }
        return fail(systemErrorText(error));
    }
    if (fileCalls::close(fd) != 0) {
        const int closeError = errno;
        if (proof.valid()) {
            proof.wait();
        }
        return fail(systemErrorText(closeError));
    }
    if (std::string why = proofAnswer(); !why.empty()) {
        return fail(std::move(why));
    }
    if (steps.beforeReplace) {
        if (std::string why = steps.beforeReplace(); !why.empty()) {
            return fail(std::move(why));
        }
    }
    // The directory is not flushed after the rename: the new bytes are on disk before
    // it, so a crash leaves the old file or the new one either way; flushing the directory
    // would only make the rename itself durable, at the price of another synchronous write.
    const int oldFile = exists ? ::open(real.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    if (fileCalls::rename(temp.c_str(), real.c_str()) != 0) {
        const int error = errno;
        if (oldFile >= 0) {
            ::close(oldFile);
        }
        return fail(systemErrorText(error));
    }
    letGoOfReplacedFile(oldFile);
    return FileWriteResult{true, {}};
}

} // namespace velm
