// Every core writer, and velm-kb's, walked under faults (support/fault_walk.h): each of
// its file calls made to fail in turn must leave the directory as it was, tell the user
// once why, keep unsaved changes unsaved, and the write must succeed once nothing fails.

#include "attachments/picture_directory.h"
#include "editing/editing_save.h"
#include "kb/database_cipher.h"
#include "kb/database_loader.h"
#include "kb/database_writer.h"
#include "kb/keys.h"
#include "merge/merge_databases.h"
#include "merge/merge_fixtures.h"
#include "merge/merged_save.h"
#include "support/fault_walk.h"
#include "support/kb_test_support.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace velm {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriterRun;
using test::WriterUnderFaults;
using Plan = faultInjection::FaultPlan;

// The same date text goes to the editing save target and to the tool's --date argument, so every
// writer stamps one date whether it runs in this process or as velm-kb.
constexpr const char* kDate = "05 - Mar - 2026";

// The fixture is parsed anew on each call, so the sealed file on disk and the store's tables start
// equal but never share an object.
KnowledgeBase smallKnowledgeBase() {
    return parseDatabase(test::readFixture("kb/small.txt")).kb;
}

// A program directory of its own for each run of a writer.
struct Fixture {
    // Each reset() replaces this, so the directory a run was given stays alive until the next
    // setup asks for another.
    std::unique_ptr<TempDir> dir;
    // The new TempDir is made before the old one is released, and its path is returned for setup
    // to fill and for the walk to check.
    fs::path reset() {
        dir = std::make_unique<TempDir>();
        return dir->path();
    }
};

// The database saver of the editing screens, over a store with one unsaved change.
WriterUnderFaults databaseSave() {
    // Setup and run are separate lambdas, so the store and editing state they both use live here
    // rather than on either lambda's stack.
    struct State : Fixture {
        std::unique_ptr<KnowledgeBaseStore> store;
        EditingState editing;
    };
    // Both lambdas capture this one shared pointer, so the store that setup fills is the store the
    // run saves.
    auto state = std::make_shared<State>();
    // The braced result gives the writer's name, a setup that builds a fresh program directory and
    // returns it, a run that attempts the write under one fault plan, and the file name the walk
    // is handed.
    return {"database save",
            [state] {
                const fs::path program = state->reset();
                test::writeFile(program / "expert.txt",
                                sealedDatabase(smallKnowledgeBase(), databaseKey()));
                // The store is built from a second parse, not from the sealed file, and the edit
                // below gives it one unsaved change to keep or lose.
                state->store = std::make_unique<KnowledgeBaseStore>(smallKnowledgeBase());
                // After this edit hasUnsavedChanges() is true, so a failed save must leave it true
                // and a successful one must clear it.
                state->store->edit([](KnowledgeBase& kb) { kb.syndromes[0].mim = 123456; });
                return program;
            },
            [state](const Plan& plan) {
                // The run lambda fills the WriterRun that runArmed returns: whether the write
                // failed, the messages shown, and whether changes remain unsaved.
                return test::runArmed(plan, [&](WriterRun& run) {
                    // The target is built inside the run from the directory setup last made,
                    // because each setup replaces that directory.
                    const EditingSaveTarget target{state->dir->path() / "expert.txt", databaseKey(),
                                                   "curator", "clinic-pc", kDate};
                    const EditingSaveOutcome saved = saveEditedDatabase(
                        *state->store, state->editing, LoadStatus::Loaded, target);
                    // A message is recorded only when the save fails, so a successful save adds
                    // none and the walk can count how often the user is told.
                    run.failed = !saved.saved;
                    if (!saved.saved) {
                        run.messages.push_back(saved.message.text);
                    }
                    // This is read after the attempt, so it reports whether the unsaved edit
                    // survived a failure or was cleared by a success.
                    run.unsaved = state->store->hasUnsavedChanges();
                });
            },
            "expert.txt"};
}

// The merge's save: the merged database over expert.txt, the old one kept as a backup
// by a hard link or, where the file system has none (`linkError`), by a copy.
WriterUnderFaults mergeSave(const std::string& name, int linkError) {
    // Only the directory is shared here; the merge inputs are parsed from text on every run.
    auto state = std::make_shared<Fixture>();
    return {name,
            [state] {
                const fs::path program = state->reset();
                // expert.txt starts as the sealed merge base, the database that the merged result
                // replaces and that the backup must keep.
                test::writeFile(
                    program / "expert.txt",
                    sealedDatabase(parseDatabase(test::mergeBaseText()).kb, databaseKey()));
                return program;
            },
            [state, linkError](Plan plan) {
                // kWriters passes 0, which leaves link calls working, or EXDEV, which makes them
                // fail so that the backup has to be made by a copy.
                plan.linkError = linkError;
                return test::runArmed(plan, [&](WriterRun& run) {
                    const MergeOutcome merged =
                        mergeDatabases(parseDatabase(test::mergeBaseText()).kb,
                                       parseDatabase(test::mergeOtherText()).kb);
                    // The save is given the program directory rather than the path of expert.txt.
                    const MergedSaveResult saved =
                        saveMergedDatabase(merged.merged->kb, state->dir->path(), databaseKey());
                    // A message is recorded only on failure, as in the database save.
                    run.failed = !saved.ok;
                    if (!saved.ok) {
                        run.messages.push_back(saved.message);
                    }
                });
            },
            "expert.txt"};
}

// A picture copied into the pictures directory, and one renamed there.
WriterUnderFaults pictureWriter(bool rename) {
    // The rename and add runs each get a state of their own, since every call to this function
    // makes a new one.
    auto state = std::make_shared<Fixture>();
    return {rename ? "picture rename" : "picture add",
            [state] {
                const fs::path program = state->reset();
                // Pictures holds eye.jpg for the rename run, while fundus.jpg lies outside it as
                // the source the add run copies in.
                fs::create_directory(program / "Pictures");
                test::writeFile(program / "Pictures" / "eye.jpg", "sealed eye");
                // The source is 200 bytes of 'J'.
                test::writeFile(program / "fundus.jpg", std::string(200, 'J'));
                return program;
            },
            [state, rename](const Plan& plan) {
                return test::runArmed(plan, [&](WriterRun& run) {
                    // The directory is looked up afresh in each run, because setup replaces the
                    // program directory.
                    const PicturesDirectory dir = PicturesDirectory::find(state->dir->path());
                    std::string error;
                    if (rename) {
                        const PictureFileResult renamed = dir.rename("eye.jpg", "retina.jpg");
                        run.failed = !renamed.ok;
                        error = renamed.error;
                    } else {
                        const PictureCopyResult copied = dir.copyAndSeal(
                            state->dir->path() / "fundus.jpg", "fundus.jpg", pictureKey());
                        // Any copy outcome other than Copied counts as a failure, not only an
                        // error outcome.
                        run.failed = copied.outcome != PictureCopyOutcome::Copied;
                        error = copied.error;
                    }
                    // Only a failure adds the error text, so a success carries no message.
                    if (run.failed) {
                        run.messages.push_back(error);
                    }
                });
            },
            rename ? "eye.jpg" : "fundus.jpg"};
}

// velm-kb writing OUT; the tool is armed through its environment (the seam's test hook).
WriterUnderFaults toolWriter(const std::string& command) {
    // counts is made once with the state and is not replaced by reset(), so the count file path
    // stays fixed while the walked directory changes.
    struct State : Fixture {
        TempDir counts; // outside the directory walked
    };
    auto state = std::make_shared<State>();
    return {
        "velm-kb " + command,
        [state] {
            const fs::path dir = state->reset();
            // in.txt and out.txt both start with the same sealed database, so out.txt already
            // exists and a failed write must leave that content.
            const std::string in = sealedDatabase(smallKnowledgeBase(), databaseKey());
            test::writeFile(dir / "in.txt", in);
            test::writeFile(dir / "out.txt", in);
            // The script holds one tab-separated add-syndrome line followed by save; only the edit
            // command is given it.
            test::writeFile(dir / "script.txt", "add-syndrome\tAarskog\t100050\nsave\n");
            return dir;
        },
        [state, command](const Plan& plan) {
            const fs::path dir = state->dir->path();
            const fs::path countFile = state->counts / "calls";
            std::vector<std::string> args = {command};
            // edit takes its files as --kb, --out and --script options, while every other command
            // takes the input and output as two positional paths.
            if (command == "edit") {
                args.insert(args.end(),
                            {"--kb", (dir / "in.txt").string(), "--out", (dir / "out.txt").string(),
                             "--script", (dir / "script.txt").string()});
            } else {
                args.insert(args.end(), {(dir / "in.txt").string(), (dir / "out.txt").string()});
            }
            args.insert(args.end(),
                        {"--user", "curator", "--computer", "clinic-pc", "--date", kDate});
            // The fault plan reaches the tool only through these three variables: which call to
            // fail, the errno to fail it with, and the file where the tool writes how many calls
            // it made.
            const test::ToolRun tool =
                test::runVelmKb(args, {"VELM_FAULT_CALL=" + std::to_string(plan.failCall),
                                       "VELM_FAULT_ERRNO=" + std::to_string(plan.error),
                                       "VELM_FAULT_COUNT_FILE=" + countFile.string()});
            WriterRun run;
            // Any non-zero exit code counts as failed.
            run.failed = tool.exitCode != 0;
            // Exit code 5 adds no message of its own, so for it only the printed lines below are
            // counted; any other non-zero code is reported as a message in itself.
            if (tool.exitCode != 0 && tool.exitCode != 5) {
                run.messages.push_back("exit code " + std::to_string(tool.exitCode));
            }
            // edit reports a failed save as its "failed" line on standard output;
            // every command reports anything else on standard error.
            std::istringstream out(tool.out + tool.err);
            // A line counts as a message when it holds "result":"failed", or when it is not empty
            // and does not start with '{'. A JSON line such as {"result":"saved"} therefore adds
            // nothing.
            for (std::string line; std::getline(out, line);) {
                if (line.find("\"result\":\"failed\"") != std::string::npos ||
                    (!line.empty() && line.front() != '{')) {
                    run.messages.push_back(line);
                }
            }
            // The count file must hold a number after every run: std::stol throws on text that
            // does not parse, which ends the test with an error.
            run.calls = std::stol(test::readFile(countFile));
            // failCall 0 never fires, and a plan aimed past the last call does not fire either:
            // with 5 calls made, failCall 7 gives fired false.
            run.fired = plan.failCall > 0 && plan.failCall <= run.calls;
            return run;
        },
        "out.txt"};
}

// name doubles as the gtest parameter name, and make builds a fresh WriterUnderFaults so no state
// is shared between test instances.
struct WriterCase {
    const char* name;
    std::function<WriterUnderFaults()> make;
};

// gtest calls this to print a parameter, so failures show the writer's name instead of the
// struct's bytes.
void PrintTo(const WriterCase& c, std::ostream* os) {
    *os << c.name;
}

class WriterUnderFaultsTest : public ::testing::TestWithParam<WriterCase> {};

TEST_P(WriterUnderFaultsTest, EveryFailingCallLeavesTheOldFilesAndSaysWhyOnce) {
    // walkUnderFaults sets calls to the number of file calls walked and returns one text for each
    // problem it found.
    const WriterUnderFaults writer = GetParam().make();
    long calls = 0;
    const std::vector<std::string> problems = test::walkUnderFaults(writer, calls);
    for (const std::string& p : problems) {
        // Each problem is its own non-fatal failure, so every faulted call that went wrong is
        // listed, not just the first.
        ADD_FAILURE() << p;
    }
    // file_calls is written into gtest's XML report next to the test.
    RecordProperty("file_calls", static_cast<int>(calls));
    std::cout << writer.name << ": " << calls << " file calls walked\n";
}

// gtest accepts only letters, digits and underscores in parameter names, which is why these names
// differ from the display names given to mergeSave.
const WriterCase kWriters[] = {
    {"database_save", databaseSave},
    {"merge_save", [] { return mergeSave("merge save", 0); }},
    {"merge_save_backup_copied", [] { return mergeSave("merge save, backup copied", EXDEV); }},
    {"picture_add", [] { return pictureWriter(false); }},
    {"picture_rename", [] { return pictureWriter(true); }},
    {"velm_kb_edit", [] { return toolWriter("edit"); }},
    {"velm_kb_resave", [] { return toolWriter("resave"); }},
};

// The name generator returns WriterCase::name, so each instance is named
// Writers/WriterUnderFaultsTest.EveryFailingCall.../<name>.
INSTANTIATE_TEST_SUITE_P(Writers, WriterUnderFaultsTest, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace velm
