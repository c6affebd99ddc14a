// The editing saver: refused after a failed load, a failed write keeps the flags, a
// save clears them and what it writes loads back as the same tables.

#include "editing/editing_save.h"

#include "editing/dictionary_edit.h"
#include "editing/editing_fixture.h"
#include "editing/finding_pickers.h"
#include "editing/findings_editor.h"
#include "editing/syndromes_list.h"
#include "kb/database_loader.h"
#include "kb/keys.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velm {
namespace {

EditingSaveTarget targetIn(const std::filesystem::path& file) {
    return {file, databaseKey(), "curator", "clinic-pc", "05 - Mar - 2026"};
}

EditingState withCurrentSyndrome() {
    EditingState editing;
    editing.currentSyndromeName = "Marfan";
    return editing;
}

TEST(EditingSave, RefusedAfterAFailedLoadWithoutWritingAnything) {
    test::TempDir dir;
    for (const LoadStatus status :
         {LoadStatus::NotFound, LoadStatus::Corrupted, LoadStatus::ReadFault}) {
        KnowledgeBaseStore store(test::smallKb());
        store.edit([](KnowledgeBase& kb) { kb.syndrome(1).mim = 1; });
        EditingState editing = withCurrentSyndrome();
        const EditingSaveOutcome outcome =
            saveEditedDatabase(store, editing, status, targetIn(dir / "expert.txt"));
        EXPECT_FALSE(outcome.saved);
        EXPECT_TRUE(outcome.refused);
        EXPECT_EQ(outcome.message.text, kSaveRefusedAfterFailedLoad);
        EXPECT_FALSE(std::filesystem::exists(dir / "expert.txt"));
        EXPECT_TRUE(store.hasUnsavedChanges());
        EXPECT_EQ(store.kb().changeLog.size(), 1u);
    }
}

TEST(EditingSave, AFailedWriteShowsItsSentenceAndKeepsTheChangesUnsaved) {
    test::TempDir dir;
    KnowledgeBaseStore store(test::smallKb());
    store.edit([](KnowledgeBase& kb) { kb.syndrome(1).mim = 1; });
    EditingState editing = withCurrentSyndrome();
    const EditingSaveOutcome outcome = saveEditedDatabase(store, editing, LoadStatus::Loaded,
                                                          targetIn(dir / "missing" / "expert.txt"));
    EXPECT_FALSE(outcome.saved);
    EXPECT_FALSE(outcome.error.empty());
    EXPECT_EQ(outcome.message.text, outcome.error);
    EXPECT_NE(outcome.message.text, kChangesSavedText);
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_EQ(store.kb().changeLog.size(), 1u);
}

TEST(EditingSave, ASaveLeavesNothingUnsavedAndLoadsBackAsTheSameTables) {
    test::TempDir dir;
    KnowledgeBaseStore store(test::smallKb());
    EditingState editing = test::freshEditing();
    // One of each edit, then a save.
    addSyndrome(store, editing, "Aarskog", 100050);
    renameSyndrome(store, editing, 4, "Zellweger", true);
    editing.currentSyndromeName = "Marfan";
    DictionaryEditState state;
    commitDictionaryEntry(store, editing, state, 0, "Lens", "Microspherophakia",
                          DictionaryEntryMode::New, std::nullopt);
    editing.pickerTopic = "Lens";
    ASSERT_TRUE(pickFinding(store, editing, FindingLine{"Microspherophakia", 120004}, 3).applied());
    answerLeavePickers(editing, MessageAnswer::Yes);
    ASSERT_TRUE(addPickedFindings(store, editing, 3).applied());
    ASSERT_TRUE(deleteDictionaryFinding(store, editing, state, 450002).applied());
    for (const auto& problem : findInconsistencies(store.kb())) {
        ADD_FAILURE() << problem;
    }

    const EditingSaveOutcome outcome =
        saveEditedDatabase(store, editing, LoadStatus::Loaded, targetIn(dir / "expert.txt"));
    ASSERT_TRUE(outcome.saved) << outcome.error;
    EXPECT_EQ(outcome.message.text, "Changes Saved");
    EXPECT_EQ(outcome.message.title, "");
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_EQ(store.kb().changeLog.back(),
              (ChangeLogEntry{"Marfan", "05 - Mar - 2026", "curator", "clinic-pc"}));
    const LoadOutcome loaded = loadDatabaseFile(dir / "expert.txt", databaseKey());
    ASSERT_TRUE(loaded.ok()) << loaded.detail;
    // The header rows of the columns are written as the names; compare what the file carries.
    KnowledgeBase expected = store.kb();
    for (Syndrome& s : expected.syndromes) {
        s.pictureColumn.resize(static_cast<std::size_t>(s.effectivePictureEnd()));
        s.referenceColumn.resize(static_cast<std::size_t>(s.effectiveReferenceEnd()));
        s.pictureColumn[0] = s.name;
        s.referenceColumn[0] = s.name;
    }
    KnowledgeBase back = loaded.kb;
    for (Syndrome& s : back.syndromes) {
        s.pictureColumn.resize(static_cast<std::size_t>(s.effectivePictureEnd()));
        s.referenceColumn.resize(static_cast<std::size_t>(s.effectiveReferenceEnd()));
    }
    EXPECT_EQ(back, expected);
}

} // namespace
} // namespace velm
