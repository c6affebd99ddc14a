// velm-kb among Unix files: inputs from pipes, process substitution and standard input,
// outputs that are not regular files, file-size limits, killed writers' temporary files,
// and messages that name the true cause on one line.

#include "kb/database_cipher.h"
#include "kb/keys.h"
#include "support/kb_test_support.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace velm {
namespace {

using test::runVelmKb;
using test::TempDir;
using test::ToolRun;

// Runs `script` with bash, the tool's path in $VELM_KB, SIGXFSZ at its default action (as
// in a user's shell), standard output and error captured.
ToolRun runBash(const std::string& script, const std::filesystem::path& scratch) {
    const std::string outFile = (scratch / "bash.out").string();
    const std::string errFile = (scratch / "bash.err").string();
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        setenv("VELM_KB", VELM_KB_TOOL, 1);
        const std::string full = "exec >'" + outFile + "' 2>'" + errFile + "'\n" + script;
        execl("/bin/bash", "bash", "-c", full.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = test::readFile(outFile);
    run.err = test::readFile(errFile);
    return run;
}

std::size_t lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

std::vector<std::string> entriesOf(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class UnixFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        plain = test::readFixture("kb/small.txt");
        test::writeFile(dir / "expert.txt", sealEnvelope(plain, databaseKey()));
    }
    std::string expert() const { return (dir / "expert.txt").string(); }

    TempDir dir;
    TempDir scratch; // what bash prints, away from the directory under test
    std::string plain;
};

TEST_F(UnixFiles, InputsComeFromPipesProcessSubstitutionAndStandardInput) {
    const std::string e = "'" + expert() + "'";
    const ToolRun substituted = runBash("\"$VELM_KB\" decode <(cat " + e + ")", scratch.path());
    EXPECT_EQ(substituted.exitCode, 0) << substituted.err;
    EXPECT_EQ(substituted.out, plain);

    const ToolRun redirected = runBash("\"$VELM_KB\" decode - < " + e, scratch.path());
    EXPECT_EQ(redirected.exitCode, 0) << redirected.err;
    EXPECT_EQ(redirected.out, plain);

    const ToolRun piped = runBash("cat " + e + " | \"$VELM_KB\" check -", scratch.path());
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.out, runVelmKb({"check", expert()}).out);

    // "-" as OUT of decode is standard output.
    const ToolRun toStdout = runVelmKb({"decode", expert(), "-"});
    EXPECT_EQ(toStdout.exitCode, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, plain);
    EXPECT_FALSE(std::filesystem::exists(dir / "-"));

    // The replies of a diagnosis from a process substitution, as from a file.
    test::writeFile(dir / "replies.txt", "y\n");
    const std::string diagnose = "\"$VELM_KB\" diagnose --kb " + e +
                                 " --select 'Ectopia lentis' --select 'Tall stature' --replies ";
    const ToolRun fromFile =
        runBash(diagnose + "'" + (dir / "replies.txt").string() + "'", scratch.path());
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    const ToolRun fromPipe = runBash(diagnose + "<(printf 'y\\n')", scratch.path());
    EXPECT_EQ(fromPipe.exitCode, 0) << fromPipe.err;
    EXPECT_EQ(fromPipe.out, fromFile.out);

    // A script and a second database through process substitution too.
    test::writeFile(dir / "save.script", "save\n");
    const ToolRun edited =
        runBash("\"$VELM_KB\" edit --kb <(cat " + e + ") --out '" + (dir / "edited.txt").string() +
                    "' --script <(printf 'save\\n') --user u --computer c",
                scratch.path());
    EXPECT_EQ(edited.exitCode, 0) << edited.err;
    EXPECT_EQ(runVelmKb({"check", (dir / "edited.txt").string()}).exitCode, 0);
}

TEST_F(UnixFiles, StandardOutputAsOutIsRefusedWhereTheOutputIsAFile) {
    test::writeFile(dir / "plain.txt", plain);
    test::writeFile(dir / "script", "save\n");
    test::writeFile(dir / "picture", std::string(80, 'p'));
    const std::vector<std::vector<std::string>> commands = {
        {"encode", (dir / "plain.txt").string(), "-"},
        {"resave", expert(), "-"},
        {"merge", expert(), expert(), "-"},
        {"picture", "seal", (dir / "picture").string(), "-"},
        {"edit", "--kb", expert(), "--out", "-", "--script", (dir / "script").string()},
        {"export", expert(), "-"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0]);
        const ToolRun run = runVelmKb(args);
        EXPECT_EQ(run.exitCode, 64) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(lines(run.err), 1u) << run.err;
        EXPECT_NE(run.err.find("\"-\""), std::string::npos) << run.err;
    }
    EXPECT_EQ(entriesOf(dir.path()),
              (std::vector<std::string>{"expert.txt", "picture", "plain.txt", "script"}));
}

// An existing OUT that is not a regular file is refused before anything is written: a
// named pipe would hang the writer, and a device node or socket would be renamed over.
TEST_F(UnixFiles, OutThatIsNotARegularFileIsRefusedBeforeAnythingIsWritten) {
    const std::filesystem::path odd = dir / "odd";
    test::writeFile(dir / "plain.txt", plain);
    test::writeFile(dir / "script", "save\n");
    test::writeFile(dir / "picture", std::string(80, 'p'));
    struct Kind {
        const char* name;
        const char* reason;
        bool (*make)(const std::filesystem::path&);
    };
    const Kind kinds[] = {
        {"named pipe", "named pipe",
         [](const std::filesystem::path& p) { return mkfifo(p.c_str(), 0644) == 0; }},
        {"directory", "directory",
         [](const std::filesystem::path& p) { return std::filesystem::create_directory(p); }},
        {"socket", "socket",
         [](const std::filesystem::path& p) {
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             p.string().copy(address.sun_path, sizeof address.sun_path - 1);
             const bool bound =
                 bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
             close(fd);
             return bound;
         }},
        // A device node of our own (the null device's numbers), never the system's.
        {"device", "device",
         [](const std::filesystem::path& p) {
             return mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         }},
    };
    const std::vector<std::vector<std::string>> commands = {
        {"encode", (dir / "plain.txt").string(), odd.string()},
        {"decode", expert(), odd.string()},
        {"resave", expert(), odd.string()},
        {"merge", expert(), (dir / "other.txt").string(), odd.string()},
        {"picture", "seal", (dir / "picture").string(), odd.string()},
        {"edit", "--kb", expert(), "--out", odd.string(), "--script", (dir / "script").string()},
    };
    // A second database the merge accepts: no dictionary text ending in "!".
    std::string other = plain;
    other.replace(other.find("Flecked retina!"), 15, "Flecked retina");
    test::writeFile(dir / "other.txt", sealEnvelope(other, databaseKey()));
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::filesystem::remove_all(odd);
        if (!kind.make(odd)) {
            if (geteuid() != 0 && std::string(kind.name) == "device") {
                continue; // device nodes need root
            }
            ADD_FAILURE() << "cannot make a " << kind.name;
            continue;
        }
        struct stat before {};
        ASSERT_EQ(lstat(odd.c_str(), &before), 0);
        for (const auto& args : commands) {
            SCOPED_TRACE(args[0]);
            // A writer that would wait on the pipe forever is stopped after a while.
            std::string line = "timeout 20 \"$VELM_KB\"";
            for (const auto& a : args) {
                line += " '" + a + "'";
            }
            const ToolRun run = runBash(line, scratch.path());
            EXPECT_EQ(run.exitCode, 5) << run.err;
            // `edit` reports a failed save as its JSON line's detail, the others on stderr.
            const std::string& said = args[0] == "edit" ? run.out : run.err;
            EXPECT_EQ(lines(said), 1u) << said;
            EXPECT_NE(said.find(kind.reason), std::string::npos) << said;
            EXPECT_NE(said.find(odd.string()), std::string::npos) << said;
            struct stat after {};
            ASSERT_EQ(lstat(odd.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(entriesOf(dir.path()),
                      (std::vector<std::string>{"expert.txt", "odd", "other.txt", "picture",
                                                "plain.txt", "script"}));
        }
    }
}

// Under a file-size limit the write fails with EFBIG and is reported like a full disk,
// instead of the process dying by SIGXFSZ with a temporary file as large as the limit.
TEST_F(UnixFiles, AFileSizeLimitIsReportedLikeAFullDisk) {
    test::writeFile(dir / "big.txt", std::string(300 * 1024, 'x'));
    test::writeFile(dir / "out.txt", "the old OUT");
    const ToolRun run =
        runBash("ulimit -f 100; exec \"$VELM_KB\" encode '" + (dir / "big.txt").string() + "' '" +
                    (dir / "out.txt").string() + "'",
                scratch.path());
    EXPECT_EQ(run.exitCode, 5) << run.err;
    EXPECT_EQ(lines(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find("out.txt"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
    EXPECT_EQ(test::readFile(dir / "out.txt"), "the old OUT");
    EXPECT_EQ(entriesOf(dir.path()),
              (std::vector<std::string>{"big.txt", "expert.txt", "out.txt"}));
}

// Export writes into a staging directory renamed into place: a failed write leaves no
// partial directory, and the message names the file and the reason.
TEST_F(UnixFiles, ExportThatCannotBeWrittenLeavesNothingAndSaysWhy) {
    const std::filesystem::path target = dir / "sources";
    // Room for the messages on standard error, not for the dictionary's 341 bytes.
    std::vector<std::string> fullDisk = {test::kFileSizeLimit + "300"};
    const ToolRun failed = runVelmKb({"export", expert(), target.string()}, fullDisk);
    EXPECT_EQ(failed.exitCode, 5) << failed.err;
    EXPECT_EQ(failed.out, "");
    // A note on what the sources leave out, then the one sentence of the failure.
    EXPECT_EQ(failed.err.find("velm-kb export: "), failed.err.rfind("velm-kb")) << failed.err;
    EXPECT_NE(failed.err.find("velm-kb export: cannot write " + target.string() +
                              "/dictionary.txt: File too large"),
              std::string::npos)
        << failed.err;
    EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"expert.txt"}));

    // The staging directory of an export that was killed goes with the next export there.
    const pid_t ended = fork();
    if (ended == 0) {
        _exit(0);
    }
    waitpid(ended, nullptr, 0);
    const std::filesystem::path stale = target / (".velm-export-" + std::to_string(ended));
    std::filesystem::create_directories(stale / "syndromes");
    test::writeFile(stale / "dictionary.txt", "partial");

    // Into an existing directory, and the build of what it wrote gives the base back.
    const ToolRun exported = runVelmKb({"export", expert(), target.string()});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(entriesOf(target), (std::vector<std::string>{"dictionary.txt", "syndromes"}));
    const ToolRun built = runVelmKb({"build", target.string(), (dir / "built.txt").string()});
    EXPECT_EQ(built.exitCode, 0) << built.err;
}

TEST_F(UnixFiles, AnInputThatIsNotADatabaseIsNamedForWhatItIs) {
    test::writeFile(dir / "empty.txt", "");
    test::writeFile(dir / "random.txt", "PK\x03\x04 not a database");
    std::filesystem::create_directory(dir / "folder");
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"missing.txt",
         "VELM Database file not found. Make sure it is present in the VELM directory"},
        {"empty.txt", "the file is empty, not a VELM Database file"},
        {"random.txt", "not a VELM Database file (it does not begin with \"[VELM\")"},
        {"folder", "this is a directory, not a VELM Database file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        for (const char* command : {"check", "resave"}) {
            std::vector<std::string> args = {command, (dir / c.file).string()};
            if (std::string(command) == "resave") {
                args.push_back((dir / "out.txt").string());
            }
            const ToolRun run = runVelmKb(args);
            EXPECT_EQ(run.exitCode, 2) << run.err;
            EXPECT_EQ(run.err, "velm-kb: " + (dir / c.file).string() + ": " + c.says + "\n");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
}

TEST_F(UnixFiles, FileNamesAreEchoedEscapedOnOneLine) {
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"two\nlines.txt", "two\\nlines.txt"},
        {"tab\there.txt", "tab\\there.txt"},
        {"latin\xE9.txt", "latin\\xE9.txt"},
        {"caf\xC3\xA9.txt", "caf\xC3\xA9.txt"}, // UTF-8 stays as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::string missing = (dir / c.name).string();
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"check", missing},
              std::vector<std::string>{"decode", missing},
              std::vector<std::string>{"merge", expert(), missing, (dir / "o.txt").string()}}) {
            SCOPED_TRACE(args[0]);
            const ToolRun run = runVelmKb(args);
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_EQ(lines(run.err), 1u) << run.err;
            EXPECT_NE(run.err.find((dir.path() / c.shown).string()), std::string::npos) << run.err;
        }
    }
}

TEST_F(UnixFiles, PicturesWithAMissingDirectoryReportTheDirectory) {
    const std::string missingDir = (dir / "Pictures").string();
    const ToolRun run = runVelmKb({"pictures", "--kb", expert(), "--dir", missingDir});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "velm-kb pictures: " + missingDir + ": no such pictures directory\n");
}

TEST(VelmKbHelp, EveryCommandListsTheExitCodesItUsesAndTakesDashH) {
    const ToolRun help = runVelmKb({"--help"});
    ASSERT_EQ(help.exitCode, 0);
    std::vector<std::string> commands;
    for (std::size_t at = help.out.find("\n  "); at != std::string::npos;
         at = help.out.find("\n  ", at + 1)) {
        const std::size_t from = at + 3;
        if (help.out[from] == ' ' || !std::islower(static_cast<unsigned char>(help.out[from]))) {
            continue;
        }
        commands.push_back(help.out.substr(from, help.out.find(' ', from) - from));
    }
    ASSERT_GE(commands.size(), 15u) << help.out;
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        const ToolRun long_ = runVelmKb({command, "--help"});
        EXPECT_EQ(long_.exitCode, 0);
        EXPECT_NE(long_.out.find("\nexit codes:\n  0   success\n"), std::string::npos) << long_.out;
        EXPECT_NE(long_.out.find("\n  64  "), std::string::npos) << long_.out;
    }
    // -h after a command is --help.
    for (const char* command : {"check", "merge", "references"}) {
        SCOPED_TRACE(command);
        const ToolRun short_ = runVelmKb({command, "-h"});
        EXPECT_EQ(short_.exitCode, 0);
        EXPECT_EQ(short_.out, runVelmKb({command, "--help"}).out);
    }
    // Codes that only some commands use are listed by them.
    EXPECT_NE(runVelmKb({"lint", "--help"}).out.find("\n  65  "), std::string::npos);
    EXPECT_NE(runVelmKb({"merge", "--help"}).out.find("\n  6   "), std::string::npos);
    EXPECT_NE(help.out.find("\n  65  "), std::string::npos);
}

} // namespace
} // namespace velm
