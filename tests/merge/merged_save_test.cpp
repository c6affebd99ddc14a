// Saving a merged database as expert.txt: the backup name, the backup kept by a link
// that never replaces a file, the proven write, what a failure leaves behind, and the
// merged file kept from the next save of the run.

#include "kb/database_cipher.h"
#include "kb/database_loader.h"
#include "kb/database_writer.h"
#include "kb/keys.h"
#include "merge/merge_databases.h"
#include "merge/merge_fixtures.h"
#include "merge/merged_save.h"
#include "support/kb_test_support.h"

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace velm {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(CheckIFE, ChoosesTheFirstBackupNameWithoutAClash) {
    const struct {
        std::vector<std::string> existing;
        std::string expected;
    } cases[] = {
        {{}, "expert.bk1"},
        {{"expert.txt", "VELM.rtf", "Pictures"}, "expert.bk1"},
        {{"expert.bk1", "expert.bk2"}, "expert.bk3"},
        {{"expert.bk2"}, "expert.bk1"},
        {{"EXPERT.BK1"}, "expert.bk2"},     // compared lower-cased
        {{"expert.old.bk1"}, "expert.bk2"}, // the part before the first "."
        {{"expert.bk1x"}, "expert.bk1"},    // and the last four characters
        {{"expertbk1"}, "expert.bk1"},      // a name without "." never clashes
        {{"other.bk1", "expert.bk10"}, "expert.bk1"},
        {{"expert.bk1", "expert.bk2", "expert.bk3", "expert.bk4", "expert.bk5", "expert.bk6",
          "expert.bk7", "expert.bk8", "expert.bk9", "expert.bk10", "expert.xbk11"},
         "expert.bk12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckIFE(c.existing), c.expected) << ::testing::PrintToString(c.existing);
    }
}

KnowledgeBase mergedExample() {
    const MergeOutcome outcome = mergeDatabases(parseDatabase(test::mergeBaseText()).kb,
                                                parseDatabase(test::mergeOtherText()).kb);
    EXPECT_TRUE(outcome.ok());
    return outcome.merged->kb;
}

std::string plainOf(const fs::path& file) {
    return openEnvelope(test::readFile(file), databaseKey()).value_or("(no envelope)");
}

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SaveMergedDatabase, KeepsTheOldFileUnderTheNextBackupNameAndWritesTheMerge) {
    TempDir dir;
    const std::string old = sealEnvelope(test::mergeBaseText(), databaseKey());
    test::writeFile(dir / "expert.txt", old);
    test::writeFile(dir / "expert.bk1", "first backup");
    test::writeFile(dir / "expert.bk2", "second backup");

    const MergedSaveResult result = saveMergedDatabase(mergedExample(), dir.path(), databaseKey());
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.backup, fs::absolute(dir / "expert.bk3"));
    EXPECT_EQ(test::readFile(dir / "expert.bk3"), old);
    EXPECT_EQ(test::readFile(dir / "expert.bk1"), "first backup");
    EXPECT_EQ(test::readFile(dir / "expert.bk2"), "second backup");
    EXPECT_EQ(test::readFile(dir / "expert.txt").substr(0, 8), "[VELM@!]");
    EXPECT_EQ(plainOf(dir / "expert.txt"), test::mergeExpectedText());
    EXPECT_EQ(namesIn(dir.path()),
              (std::vector<std::string>{"expert.bk1", "expert.bk2", "expert.bk3", "expert.txt"}));

    // A second save of the same merge keeps the merged file in turn.
    const MergedSaveResult again = saveMergedDatabase(mergedExample(), dir.path(), databaseKey());
    ASSERT_TRUE(again.ok) << again.message;
    EXPECT_EQ(again.backup, fs::absolute(dir / "expert.bk4"));
    EXPECT_EQ(plainOf(dir / "expert.bk4"), test::mergeExpectedText());
}

TEST(SaveMergedDatabase, FailuresLeaveExpertTxtAsItWasAndSaySo) {
    const std::string old = sealEnvelope(test::mergeBaseText(), databaseKey());
    {
        // Nothing to keep: nothing is written.
        TempDir dir;
        const MergedSaveResult result =
            saveMergedDatabase(mergedExample(), dir.path(), databaseKey());
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message,
                  "Error in Saving file\r\nThe default database 'expert.txt' is missing from the "
                  "VELM directory, so there is no old database to keep as a backup; nothing was "
                  "written.");
        EXPECT_TRUE(namesIn(dir.path()).empty());
    }
    {
        // The disk takes no more (a file size limit in a child process): the write fails.
        TempDir dir;
        test::writeFile(dir / "expert.txt", old);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{16, 16};
            setrlimit(RLIMIT_FSIZE, &limit);
            const MergedSaveResult result =
                saveMergedDatabase(mergedExample(), dir.path(), databaseKey());
            const bool said =
                !result.ok &&
                result.message.rfind("Error in Saving file\r\nThe merged database could not be "
                                     "saved: ",
                                     0) == 0 &&
                result.message.find(". The default database 'expert.txt' is unchanged.") !=
                    std::string::npos;
            _exit(said ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the failure was not reported as it should be";
        EXPECT_EQ(test::readFile(dir / "expert.txt"), old);
        EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"expert.txt"}));
    }
    {
        // What would not read back is never put in place, and no backup is made.
        TempDir dir;
        test::writeFile(dir / "expert.txt", old);
        KnowledgeBase unreadable = mergedExample();
        unreadable.syndrome(3).name = "SYMPTOMS";
        const MergedSaveResult result = saveMergedDatabase(unreadable, dir.path(), databaseKey());
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message,
                  "Error in Saving file\r\nThe merged database could not be saved: the written "
                  "file does not read back as the merged database. The default database "
                  "'expert.txt' is unchanged.");
        EXPECT_EQ(test::readFile(dir / "expert.txt"), old);
        EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"expert.txt"}));
    }
}

// After a merge was saved, the next save of the run would replace the merged
// expert.txt with the tables in memory; the merge is kept as the next backup first.
TEST(KeepMergedDatabase, TheNextSaveOfTheRunKeepsTheMergedFileOnce) {
    TempDir dir;
    test::writeFile(dir / "expert.txt", sealEnvelope(test::mergeBaseText(), databaseKey()));
    const MergedSaveResult merged = saveMergedDatabase(mergedExample(), dir.path(), databaseKey());
    ASSERT_TRUE(merged.ok);
    MergedDatabaseState state;
    state.awaitingBackup = true;
    state.lastBackup = merged.backup;

    KnowledgeBase memory = parseDatabase(test::mergeBaseText()).kb;
    SaveContext context{"user", "pc", "", "03 - Mar - 2026"};
    ASSERT_EQ(keepMergedDatabaseAsBackup(state, dir.path()), "");
    ASSERT_TRUE(saveDatabase(memory, dir / "expert.txt", databaseKey(), context).ok);
    EXPECT_FALSE(state.awaitingBackup);
    EXPECT_EQ(state.lastBackup, fs::absolute(dir / "expert.bk2"));
    EXPECT_EQ(plainOf(dir / "expert.bk2"), test::mergeExpectedText());
    EXPECT_EQ(parseDatabase(plainOf(dir / "expert.txt")).kb, memory);

    // Later saves replace expert.txt as usual.
    ASSERT_EQ(keepMergedDatabaseAsBackup(state, dir.path()), "");
    ASSERT_TRUE(saveDatabase(memory, dir / "expert.txt", databaseKey(), context).ok);
    EXPECT_EQ(namesIn(dir.path()),
              (std::vector<std::string>{"expert.bk1", "expert.bk2", "expert.txt"}));
}

// expert.txt may be a symbolic link to the real file: every save replaces the file the
// link leads to, so a backup must hold that file's bytes, not name the link. Run once
// with the real file beside the link and once, where the machine offers one, on another
// file system (no hard link possible there: the bytes are copied).
TEST(KeepMergedDatabase, BackupsHoldTheOldBytesWhenExpertTxtIsASymbolicLink) {
    std::vector<fs::path> homes;
    TempDir elsewhere;
    homes.push_back(elsewhere.path());
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec)) {
        homes.push_back("/dev/shm");
    }
    for (const fs::path& home : homes) {
        SCOPED_TRACE(home.string());
        TempDir dir;
        const fs::path real = home / ("velm-real-" + std::to_string(::getpid()) + ".vlm");
        const std::string old = sealEnvelope(test::mergeBaseText(), databaseKey());
        test::writeFile(real, old);
        fs::create_symlink(real, dir / "expert.txt");

        const MergedSaveResult merged =
            saveMergedDatabase(mergedExample(), dir.path(), databaseKey());
        ASSERT_TRUE(merged.ok) << merged.message;
        EXPECT_TRUE(fs::is_symlink(dir / "expert.txt"));
        EXPECT_FALSE(fs::is_symlink(dir / "expert.bk1"));
        EXPECT_EQ(test::readFile(dir / "expert.bk1"), old);
        EXPECT_EQ(plainOf(dir / "expert.txt"), test::mergeExpectedText());

        // The next editing save of the run keeps the merged file first.
        MergedDatabaseState state;
        state.awaitingBackup = true;
        KnowledgeBase memory = parseDatabase(test::mergeBaseText()).kb;
        SaveContext context{"user", "pc", "", "03 - Mar - 2026"};
        ASSERT_EQ(keepMergedDatabaseAsBackup(state, dir.path()), "");
        ASSERT_TRUE(saveDatabase(memory, dir / "expert.txt", databaseKey(), context).ok);
        EXPECT_FALSE(fs::is_symlink(dir / "expert.bk2"));
        EXPECT_EQ(plainOf(dir / "expert.bk2"), test::mergeExpectedText());
        EXPECT_EQ(test::readFile(dir / "expert.bk1"), old);
        EXPECT_EQ(parseDatabase(plainOf(dir / "expert.txt")).kb, memory);
        fs::remove(real, ec);
    }
}

TEST(KeepMergedDatabase, DoesNothingWithoutASavedMergeOrAFileToKeep) {
    TempDir dir;
    MergedDatabaseState none;
    test::writeFile(dir / "expert.txt", "anything");
    EXPECT_EQ(keepMergedDatabaseAsBackup(none, dir.path()), "");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"expert.txt"}));

    TempDir empty;
    MergedDatabaseState awaiting;
    awaiting.awaitingBackup = true;
    EXPECT_EQ(keepMergedDatabaseAsBackup(awaiting, empty.path()), "");
    EXPECT_FALSE(awaiting.awaitingBackup);
    EXPECT_TRUE(namesIn(empty.path()).empty());
}

} // namespace
} // namespace velm
