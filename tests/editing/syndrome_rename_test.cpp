// A syndrome's rename as one action: the list with the first line of its pictures' and
// references' lists, the save at once, then the free text, each step only after the one
// before it succeeded; the outcome carries every box the screen shows, in order.

#include "editing/syndrome_rename.h"

#include "editing/editing_fixture.h"
#include "editing/syndromes_list.h"
#include "kb/database_loader.h"
#include "kb/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velm {
namespace {

// Records what it is asked; answers as told. `expertFile`, when set, is read at the
// moment of asking: what the database on disk calls the syndrome then.
struct FakeFreeText : FreeTextRenamer {
    FreeTextRenameResult answer;
    std::filesystem::path expertFile;
    struct Asked {
        std::string oldName, newName;
        std::vector<std::string> others;
        std::vector<std::string> savedNames;
    };
    std::vector<Asked> asked;

    FreeTextRenameResult renameSyndrome(const std::string& oldName, const std::string& newName,
                                        const std::vector<std::string>& others) override {
        Asked a{oldName, newName, others, {}};
        if (!expertFile.empty()) {
            const LoadOutcome saved = loadDatabaseFile(expertFile, databaseKey());
            if (saved.ok()) {
                a.savedNames = test::namesOf(saved.kb);
            }
        }
        asked.push_back(a);
        return answer;
    }
};

struct RenameFixture {
    test::TempDir dir;
    KnowledgeBaseStore store{test::smallKb()};
    EditingState editing = test::freshEditing();
    FakeFreeText freeText;
    int saves = 0;

    EditingSaveTarget target() const {
        return {dir.path() / "expert.txt", databaseKey(), "curator", "clinic-pc",
                "05 - Mar - 2026"};
    }
    // The real saver, counted.
    std::function<EditingSaveOutcome()> saver() {
        return [this] {
            ++saves;
            return saveEditedDatabase(store, editing, LoadStatus::Loaded, target());
        };
    }
    SyndromeRenameOutcome rename(int row, const std::string& name, bool loaded = true,
                                 FreeTextRenamer* renamer = nullptr) {
        return renameSyndromeEverywhere(store, editing, row, name, loaded, saver(), renamer);
    }
};

TEST(SyndromeRenameEverywhere, SavesFirstThenCarriesTheNameIntoTheFreeText) {
    RenameFixture f;
    f.freeText.answer = {true, 3, false, ""};
    f.freeText.expertFile = f.target().file;
    const Syndrome before = f.store.kb().syndrome(2);
    ASSERT_FALSE(before.pictureColumn.empty());
    ASSERT_FALSE(before.referenceColumn.empty());

    const SyndromeRenameOutcome outcome = f.rename(2, "Noonan", true, &f.freeText);

    ASSERT_TRUE(outcome.renamed.applied());
    const Syndrome& renamed = f.store.kb().syndrome(outcome.renamed.row);
    EXPECT_EQ(renamed.name, "Noonan");
    EXPECT_EQ(renamed.pictureColumn.front(), "Noonan");
    EXPECT_EQ(renamed.referenceColumn.front(), "Noonan");
    EXPECT_EQ(renamed.pictureEntries(), before.pictureEntries());
    ASSERT_TRUE(outcome.saved.has_value());
    EXPECT_TRUE(outcome.saved->saved);
    EXPECT_EQ(outcome.saved->message.text, kChangesSavedText);
    EXPECT_EQ(f.saves, 1);
    EXPECT_FALSE(f.store.hasUnsavedChanges());
    // Asked once, after the file on disk held the new name; every other syndrome is kept.
    ASSERT_EQ(f.freeText.asked.size(), 1u);
    const auto& asked = f.freeText.asked.front();
    EXPECT_EQ(asked.oldName, "Marfan");
    EXPECT_EQ(asked.newName, "Noonan");
    EXPECT_EQ(asked.others, (std::vector<std::string>{"Alport", "Stickler"}));
    EXPECT_EQ(asked.savedNames, (std::vector<std::string>{"Alport", "Noonan", "Stickler"}));
    ASSERT_TRUE(outcome.freeText.has_value());
    EXPECT_EQ(outcome.freeText->replacements, 3);
    EXPECT_FALSE(outcome.freeTextMessage.has_value());
}

// Only a failed rewrite is shown: a store that is missing or not ours, or one without the
// name, is no news.
TEST(SyndromeRenameEverywhere, OnlyAFreeTextThatCouldNotFollowIsReported) {
    const struct {
        const char* what;
        bool written;
        bool skipped;
        const char* error;
        const char* message; // nullptr when no box
    } cases[] = {
        {"written", true, false, "", nullptr},
        {"no store", false, true, "", nullptr},
        {"name not in it", false, false, "", nullptr},
        {"read-only", false, false, "Permission denied",
         "The syndrome was renamed, but its name could not be changed in the free text: "
         "Permission denied"},
        // The writer speaks UTF-8; the box carries Windows-1252.
        {"accented reason", false, false, "caf\xC3\xA9 full",
         "The syndrome was renamed, but its name could not be changed in the free text: "
         "caf\xE9 full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RenameFixture f;
        f.freeText.answer.written = c.written;
        f.freeText.answer.skipped = c.skipped;
        f.freeText.answer.error = c.error;
        const SyndromeRenameOutcome outcome = f.rename(3, "Stickler type 1", true, &f.freeText);
        ASSERT_TRUE(outcome.renamed.applied());
        ASSERT_TRUE(outcome.saved && outcome.saved->saved);
        EXPECT_EQ(f.freeText.asked.size(), 1u);
        EXPECT_EQ(outcome.freeTextMessage.has_value(), c.message != nullptr);
        if (c.message != nullptr && outcome.freeTextMessage) {
            EXPECT_EQ(*outcome.freeTextMessage,
                      (Message{c.message, "", MessageButtons::Ok, MessageIcon::Exclamation}));
        }
        // The database keeps the new name whatever the free text answered.
        EXPECT_EQ(f.store.kb().syndrome(3).name, "Stickler type 1");
        EXPECT_FALSE(f.store.hasUnsavedChanges());
    }
}

// The free text follows only the name the database holds: when the save fails, the
// rename stays unsaved, the save's message is the last box, and the free text is not asked.
TEST(SyndromeRenameEverywhere, AFailedSaveLeavesTheFreeTextAlone) {
    RenameFixture f;
    const SyndromeRenameOutcome outcome = renameSyndromeEverywhere(
        f.store, f.editing, 2, "Noonan", true,
        [&] {
            ++f.saves;
            EditingSaveTarget target = f.target();
            target.file = f.dir.path() / "missing" / "expert.txt";
            return saveEditedDatabase(f.store, f.editing, LoadStatus::Loaded, target);
        },
        &f.freeText);
    ASSERT_TRUE(outcome.renamed.applied());
    ASSERT_TRUE(outcome.saved.has_value());
    EXPECT_FALSE(outcome.saved->saved);
    EXPECT_FALSE(outcome.saved->message.text.empty());
    EXPECT_EQ(outcome.saved->message.text, outcome.saved->error);
    EXPECT_EQ(f.saves, 1);
    EXPECT_TRUE(f.store.hasUnsavedChanges());
    EXPECT_TRUE(f.freeText.asked.empty());
    EXPECT_FALSE(outcome.freeText.has_value());
    EXPECT_FALSE(outcome.freeTextMessage.has_value());
}

// A rename that is refused changes nothing, saves nothing and asks the free text nothing;
// its own outcome is all the screen shows.
TEST(SyndromeRenameEverywhere, ARefusedRenameNeitherSavesNorAsksTheFreeText) {
    const struct {
        const char* what;
        int row;
        const char* name;
        bool loaded;
        EditResult result;
        const char* message;
    } cases[] = {
        {"load failed", 2, "Noonan", false, EditResult::Refused, kRenameRefusedAfterFailedLoad},
        {"name taken", 2, "Alport", true, EditResult::Refused, kSyndromeNameNotStorable},
        {"no row", 0, "Noonan", true, EditResult::Missing, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RenameFixture f;
        const SyndromeRenameOutcome outcome = f.rename(c.row, c.name, c.loaded, &f.freeText);
        EXPECT_EQ(outcome.renamed.result, c.result);
        EXPECT_EQ(outcome.renamed.message ? outcome.renamed.message->text : std::string(),
                  c.message);
        EXPECT_FALSE(outcome.saved.has_value());
        EXPECT_EQ(f.saves, 0);
        EXPECT_TRUE(f.freeText.asked.empty());
        EXPECT_EQ(test::namesOf(f.store.kb()),
                  (std::vector<std::string>{"Alport", "Marfan", "Stickler"}));
        EXPECT_FALSE(std::filesystem::exists(f.target().file));
    }
}

// Without a free text (velm-kb edit) the rename and its save are the whole action.
TEST(SyndromeRenameEverywhere, WithoutAFreeTextTheSavedRenameIsTheWholeAction) {
    RenameFixture f;
    const SyndromeRenameOutcome outcome = f.rename(1, "Alport type 2");
    ASSERT_TRUE(outcome.renamed.applied());
    ASSERT_TRUE(outcome.saved && outcome.saved->saved);
    EXPECT_FALSE(outcome.freeText.has_value());
    EXPECT_FALSE(outcome.freeTextMessage.has_value());
    const LoadOutcome saved = loadDatabaseFile(f.target().file, databaseKey());
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved.kb.syndrome(1).name, "Alport type 2");
}

} // namespace
} // namespace velm
