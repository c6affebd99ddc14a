// The atomic writer's targets: what it refuses to replace, what it tidies up, and how it
// reports a file-size limit.

#include "kb/atomic_file.h"
#include "support/kb_test_support.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace velm {
namespace {

using test::TempDir;

std::vector<std::string> entriesOf(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The id of a process that has ended.
pid_t endedProcess() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

TEST(AtomicFileTargets, ANamedPipeOrDirectoryIsRefusedBeforeAnythingIsWritten) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
    std::filesystem::create_directory(dir / "folder");
    std::filesystem::create_symlink(dir / "pipe", dir / "link-to-pipe");
    const struct {
        const char* target;
        const char* reason;
    } cases[] = {
        {"pipe", "it is a named pipe (FIFO), not a regular file"},
        {"folder", "it is a directory, not a file"},
        {"link-to-pipe", "it is a named pipe (FIFO), not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const FileWriteResult written = writeFileAtomically(dir / c.target, "new bytes");
        EXPECT_FALSE(written.ok);
        EXPECT_EQ(written.reason, c.reason);
        EXPECT_EQ(entriesOf(dir.path()),
                  (std::vector<std::string>{"folder", "link-to-pipe", "pipe"}));
    }
    struct stat st {};
    ASSERT_EQ(lstat((dir / "pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
}

TEST(AtomicFileTargets, TemporaryFilesOfEndedWritersAreRemovedByTheNextWrite) {
    TempDir dir;
    const std::string ended = std::to_string(endedProcess());
    const std::string running = std::to_string(getppid());
    const std::string ours = std::to_string(getpid());
    const std::vector<std::string> left = {
        "expert.txt.saving-" + ended + "-0",   // a killed save of this very file
        "VELM.rtf.saving-" + ended + "-12",    // another file of the directory
        "expert.txt.saving-" + running + "-3", // a writer still at work
        "expert.txt.saving-" + ours + "-7",    // this process's own, in flight
        "notes.saving-" + ended,               // not a writer's name
        "notes.saving-x-1",
    };
    for (const std::string& name : left) {
        test::writeFile(dir / name, "partial");
    }
    std::filesystem::create_directory(dir / ("kept.saving-" + ended + "-1"));
    test::writeFile(dir / "expert.txt", "old");

    ASSERT_TRUE(writeFileAtomically(dir / "expert.txt", "new").ok);
    EXPECT_EQ(test::readFile(dir / "expert.txt"), "new");
    std::vector<std::string> expected = {"expert.txt",
                                         "expert.txt.saving-" + running + "-3",
                                         "expert.txt.saving-" + ours + "-7",
                                         "kept.saving-" + ended + "-1",
                                         "notes.saving-" + ended,
                                         "notes.saving-x-1"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entriesOf(dir.path()), expected);
}

TEST(AtomicFileTargets, AFileSizeLimitFailsTheWriteLikeAFullDisk) {
    TempDir dir;
    test::writeFile(dir / "out", "old");
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const FileWriteResult written =
            writeFileAtomically(dir / "out", std::string(64 * 1024, 'x'));
        _exit(!written.ok && written.reason.starts_with("File too large") ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(test::readFile(dir / "out"), "old");
    EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"out"}));
    EXPECT_EQ(systemErrorText(EFBIG).rfind("File too large", 0), 0u);
}

} // namespace
} // namespace velm
