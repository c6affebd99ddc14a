// The findings editor's rules: finding lines and filters, the edit of a percent and
// value, removal, the addition of picks, and the texts of its boxes.

#include "editing/findings_editor.h"

#include "editing/dictionary_edit.h"
#include "editing/editing_fixture.h"
#include "editing/editing_save.h"
#include "editing/syndromes_list.h"
#include "kb/keys.h"

#include <gtest/gtest.h>

namespace velm {
namespace {

TEST(FindingLines, CarryTextNumbersAndTheirEntrysCode) {
    EXPECT_EQ(findingLineText("Ptosis", 50, 3), "Ptosis    50    3");
    const KnowledgeBaseStore store(test::smallKb());
    const auto lines = findingLines(store, 2, FindingsFilter::Both, false);
    EXPECT_EQ(lines, (std::vector<FindingLine>{{"Ectopia lentis    60    9", 120003},
                                               {"Tall stature    90    8", 450001}}));
}

TEST(FindingLines, FilterByTheEditorThresholdAndHideBangFindingsUnlessAsked) {
    KnowledgeBase kb = test::smallKb();
    // Alport: 200005 "Flecked retina!" and 450002; add one at the threshold.
    kb.dictionary.insert(kb.dictionary.begin() + 5, Finding{260000 - 1, "Last ocular"});
    kb.syndrome(1).findings.push_back({259999, 10, 1});
    kb.syndrome(1).weightTotal += 10;
    const KnowledgeBaseStore store(kb);
    struct Case {
        FindingsFilter filter;
        bool withHidden;
        std::vector<FindingCode> codes;
    } cases[] = {
        {FindingsFilter::Both, false, {259999, 450002}},
        {FindingsFilter::Both, true, {200005, 259999, 450002}},
        {FindingsFilter::Ocular, false, {259999}},
        {FindingsFilter::Systemic, false, {450002}},
    };
    for (const auto& c : cases) {
        std::vector<FindingCode> codes;
        for (const auto& line : findingLines(store, 1, c.filter, c.withHidden)) {
            codes.push_back(line.code);
        }
        EXPECT_EQ(codes, c.codes);
    }
}

TEST(FindingEdit, TakesTheBoxesFromTheLineAndRefusesBangFindings) {
    const FindingEditStart start = beginFindingEdit({"Ptosis    50    3", 120001});
    ASSERT_TRUE(start.pending);
    EXPECT_EQ(start.pending->findingText, "Ptosis");
    EXPECT_EQ(start.pending->percentText, "50");
    EXPECT_EQ(start.pending->valueText, "3");
    EXPECT_EQ(start.pending->line.code, 120001);

    const FindingEditStart bang = beginFindingEdit({"Flecked retina!    10    1", 200005});
    EXPECT_FALSE(bang.pending);
    ASSERT_TRUE(bang.message);
    EXPECT_EQ(bang.message->text, "You can delete a finding that ends in '!' but not edit it");
    EXPECT_FALSE(beginFindingEdit({"NoGap", 1}).pending);
}

struct ApplyCase {
    const char* percent;
    const char* value;
    EditResult result;
    const char* message;
    std::int16_t storedPercent;
    std::int16_t storedValue;
};

TEST(FindingEdit, ApplyChecksRangesRoundsHalvesToEvenAndMovesTheTotal) {
    const ApplyCase cases[] = {
        {"9", "3", EditResult::Refused, "Percent should be between 10-99", 60, 9},
        {"100", "3", EditResult::Refused, "Percent should be between 10-99", 60, 9},
        {"9.6", "3", EditResult::Refused, "Percent should be between 10-99", 60, 9},
        {"50", "0", EditResult::Refused, "Value must be between 1-9", 60, 9},
        {"50", "10", EditResult::Refused, "Value must be between 1-9", 60, 9},
        {" 60 ", "9", EditResult::Unchanged, "", 60, 9},
        {"10", "1", EditResult::Applied, "", 10, 1},
        {"99", "9", EditResult::Unchanged, "", 99, 9},
        {"10.5", "2", EditResult::Applied, "", 10, 2},
        {"11.5", "2", EditResult::Applied, "", 12, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.percent) + "/" + c.value);
        KnowledgeBaseStore store(test::smallKb());
        EditingState editing;
        if (std::string(c.percent) == "99") {
            // A first change to 99/9, then the same numbers again.
            const auto pending =
                beginFindingEdit(findingLines(store, 2, FindingsFilter::Both, false)[0]).pending;
            ASSERT_TRUE(applyFindingEdit(store, editing, 2, *pending, "99", "9", {}).applied());
        }
        const auto lines = findingLines(store, 2, FindingsFilter::Both, false);
        const auto pending = beginFindingEdit(lines[0]).pending;
        ASSERT_TRUE(pending);
        const double before = store.kb().syndrome(2).weightTotal;
        const EditOutcome outcome =
            applyFindingEdit(store, editing, 2, *pending, c.percent, c.value, {lines[1]});
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.message ? outcome.message->text : std::string(), c.message);
        if (outcome.message) {
            EXPECT_EQ(outcome.message->title, "Finding List: Operator Error");
        }
        const SyndromeFinding& entry = store.kb().syndrome(2).findings[0];
        EXPECT_EQ(entry.percent, c.storedPercent);
        EXPECT_EQ(entry.value, c.storedValue);
        if (c.result == EditResult::Applied) {
            EXPECT_EQ(store.kb().syndrome(2).weightTotal,
                      before - 60 * 9 + double(c.storedPercent) * c.storedValue);
            EXPECT_TRUE(store.hasUnsavedChanges());
            EXPECT_TRUE(findInconsistencies(store.kb()).empty());
        }
    }
}

TEST(FindingEdit, ActsOnTheLinesCodeWhenTwoEntriesShareItsText) {
    KnowledgeBase kb = test::smallKb();
    // The systemic side has a finding with the same text as an ocular one.
    kb.dictionary.insert(kb.dictionary.begin() + 10, Finding{450003, "Ectopia lentis"});
    kb.syndrome(2).findings.push_back({450003, 20, 2});
    kb.syndrome(2).weightTotal += 40;
    KnowledgeBaseStore store(kb);
    EditingState editing;
    const auto lines = findingLines(store, 2, FindingsFilter::Systemic, false);
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [](const FindingLine& l) { return l.code == 450003; });
    ASSERT_NE(line, lines.end());
    const auto pending = beginFindingEdit(*line).pending;
    ASSERT_TRUE(applyFindingEdit(store, editing, 2, *pending, "30", "2", {}).applied());
    EXPECT_EQ(store.kb().syndrome(2).findings[0], (SyndromeFinding{120003, 60, 9}));
    EXPECT_EQ(store.kb().syndrome(2).findings[2], (SyndromeFinding{450003, 30, 2}));

    ASSERT_TRUE(deleteSyndromeFinding(store, editing, 2, 450003).applied());
    EXPECT_EQ(store.kb().syndrome(2).findings.size(), 2u);
    EXPECT_EQ(store.kb().syndrome(2).findings[0].code, 120003);
}

TEST(FindingEdit, AnEqualLineAlreadyListedEndsTheEditWithItsMessage) {
    KnowledgeBaseStore store(test::smallKb());
    EditingState editing;
    const auto lines = findingLines(store, 2, FindingsFilter::Both, false);
    const auto pending = beginFindingEdit(lines[0]).pending;
    const std::vector<FindingLine> others = {{"Ectopia lentis    50    3", 999999}};
    const EditOutcome outcome = applyFindingEdit(store, editing, 2, *pending, "50", "3", others);
    EXPECT_EQ(outcome.result, EditResult::Unchanged);
    ASSERT_TRUE(outcome.message);
    EXPECT_EQ(outcome.message->text, "Duplicate Entery");
    EXPECT_FALSE(store.hasUnsavedChanges());
}

TEST(WeightTotal, AChangeThatWouldReachTheCodeFloorIsRefused) {
    // Five-digit codes: ten findings at 99 % x 9 would give 101 + 8910 = 9011 >= 9000.
    KnowledgeBase kb;
    kb.codeScale = CodeScale::FiveDigit;
    kb.dictionary.push_back({12000, "Lids"});
    std::vector<SyndromeFinding> findings;
    for (int i = 1; i <= 10; ++i) {
        kb.dictionary.push_back({12000 + i, "Finding " + std::to_string(i)});
        findings.push_back({12000 + i, static_cast<std::int16_t>(i < 10 ? 99 : 10),
                            static_cast<std::int16_t>(i < 10 ? 9 : 1)});
    }
    kb.dictionary.push_back({kEndMarkerCode, "END"});
    kb.syndromes.push_back(test::makeSyndrome("Tenfold", findings));
    ASSERT_EQ(kb.syndrome(1).weightTotal, 101 + 9 * 891 + 10);
    KnowledgeBaseStore store(kb);
    EditingState editing;
    FindingLine tenth;
    for (const auto& l : findingLines(store, 1, FindingsFilter::Both, false)) {
        if (l.code == 12010) {
            tenth = l;
        }
    }
    const auto pending = beginFindingEdit(tenth).pending;
    const EditOutcome outcome = applyFindingEdit(store, editing, 1, *pending, "99", "9", {});
    EXPECT_EQ(outcome.result, EditResult::Refused);
    EXPECT_EQ(outcome.message->text, kWeightTotalNotStorable);
    EXPECT_EQ(store.kb(), kb);
    // 101 + 9 x 891 + 97 x 9 = 8993 still fits.
    EXPECT_TRUE(applyFindingEdit(store, editing, 1, *pending, "97", "9", {}).applied());
}

TEST(AddPickedFindings, AppendsPicksInOrderAtTenAndOneSkippingWhatCannotBeAdded) {
    KnowledgeBaseStore store(test::smallKb());
    EditingState editing = test::freshEditing();
    editing.pickedFindings[0] = {"Tall stature", 450001};
    editing.pickedFindings[1] = {"Gone", 777777};                   // not in the dictionary
    editing.pickedFindings[2] = {"Ectopia lentis", 120003};         // Alport lacks it
    editing.pickedFindings[3] = {"Sensorineural deafness", 450002}; // Alport has it
    editing.pickedFindings[4] = {"Tall stature", 450001};           // picked twice
    editing.pickedCount = 5;
    const EditOutcome outcome = addPickedFindings(store, editing, 1);
    ASSERT_TRUE(outcome.applied());
    EXPECT_EQ(store.kb().syndrome(1).findings,
              (std::vector<SyndromeFinding>{
                  {200005, 90, 6}, {450002, 80, 7}, {450001, 10, 1}, {120003, 10, 1}}));
    EXPECT_EQ(store.kb().syndrome(1).weightTotal, 1201 + 20);
    EXPECT_EQ(editing.pickedCount, 0);
    EXPECT_EQ(editing.pickedFindings[0].code, 0);
    EXPECT_TRUE(findInconsistencies(store.kb()).empty());
    EXPECT_EQ(addPickedFindings(store, editing, 1).result, EditResult::Unchanged);
}

TEST(FindingsEditorUnsavedWork, TheSaveButtonAndTheExitQuestionFollowTheStore) {
    KnowledgeBaseStore store(test::smallKb());
    EditingState editing = test::freshEditing();
    EXPECT_FALSE(saveButtonEnabled(store));
    EXPECT_FALSE(findingsEditorExitQuestion(store));
    // A change made in the syndromes list before the opening is asked about too.
    changeSyndromeMim(store, editing, 3, 123456);
    openFindingsEditor(store, editing, "Stickler");
    EXPECT_TRUE(saveButtonEnabled(store));
    EXPECT_TRUE(findingsEditorExitQuestion(store));
    // A filter click changes nothing that needs saving, and forgets nothing either.
    setFindingsFilter(editing, FindingsFilter::Ocular);
    EXPECT_EQ(editing.findingsFilter, FindingsFilter::Ocular);
    EXPECT_TRUE(saveButtonEnabled(store));
    store.markSaved();
    EXPECT_FALSE(saveButtonEnabled(store));
    EXPECT_FALSE(findingsEditorExitQuestion(store));
}

TEST(FindingsEditorTexts, AttachmentMessagesCaptionAndExit) {
    const KnowledgeBase kb = test::smallKb();
    EditingState editing;
    const auto references = referencesButtonMessage(kb, editing, 2);
    ASSERT_TRUE(references);
    EXPECT_EQ(references->text,
              "Currently, there are no references belonging to\rMarfan syndrome.\r\r"
              "Please add references as needed.");
    EXPECT_FALSE(referencesButtonMessage(kb, editing, 1));
    EXPECT_EQ(editing.currentReferenceEnd, 3);

    editing.currentPictureEnd = 0;
    EXPECT_FALSE(picturesButtonMessage(kb, editing, 2));
    EXPECT_TRUE(editing.picturesPresent);
    editing.currentPictureEnd = 0;
    const auto pictures = picturesButtonMessage(kb, editing, 3);
    ASSERT_TRUE(pictures);
    EXPECT_EQ(pictures->text,
              "Currently, there are no pictures belonging to\rStickler syndrome.\r\r"
              "Please browse your computer and add pictures.");
    EXPECT_FALSE(editing.picturesPresent);

    EXPECT_EQ(findingsEditorCaption("Marfan"), "VELM - Marfan: View/Edit Syndrome Findings");
    KnowledgeBaseStore store(kb);
    changeSyndromeMim(store, editing, 1, 123456);
    const auto question = findingsEditorExitQuestion(store);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text,
              "Save changes to the VELM database.\rIf you select NO, then the changes "
              "you made will be lost\r\r\rPress YES to add, NO to discharge.\r\r");
    EXPECT_EQ(question->title, "VELM");
    EXPECT_EQ(question->buttons, MessageButtons::YesNo);
    editing.currentSyndromeName = "Marfan";
    editing.pickedCount = 3;
    closeFindingsEditor(store, editing, FindingsEditorExit::KeepChanges);
    EXPECT_EQ(editing.currentSyndromeName, "");
    EXPECT_EQ(editing.pickedCount, 0);
    EXPECT_TRUE(store.hasUnsavedChanges()) << "kept changes stay for the list to ask about";
}

TEST(FindingDelete, QuestionNamesTheFindingAndNoSelectionIsRefused) {
    EXPECT_EQ(deleteFindingQuestionText({"Ectopia lentis    60    9", 120003}),
              "Confirm delete finding: Ectopia lentis");
    const EditOutcome none = noFindingSelectedForDelete();
    EXPECT_EQ(none.message->text, "Select a Finding to Delete");
    EXPECT_EQ(none.message->title, "Finding List: Operator error");
    KnowledgeBaseStore store(test::smallKb());
    EditingState editing;
    ASSERT_TRUE(deleteSyndromeFinding(store, editing, 2, 450001).applied());
    EXPECT_EQ(store.kb().syndrome(2).weightTotal, 1361 - 720);
    EXPECT_EQ(store.kb().syndrome(1), test::smallKb().syndrome(1));
    EXPECT_EQ(deleteSyndromeFinding(store, editing, 2, 450001).result, EditResult::Unchanged);
}

// Leaving the findings editor with No: every change made since the opening (or the last
// save while open) is gone from memory, and the next save carries none of it.
class FindingsEditorDiscard : public ::testing::Test {
  protected:
    KnowledgeBase savedAndReadBack() {
        const EditingSaveTarget target{dir_ / "expert.txt", std::string(databaseKey()), "curator",
                                       "clinic-pc", "05 - Mar - 2026"};
        EXPECT_TRUE(saveEditedDatabase(store_, editing_, LoadStatus::Loaded, target).saved);
        LoadOutcome back = loadDatabaseFile(target.file, target.key);
        EXPECT_TRUE(back.ok()) << back.detail;
        return std::move(back.kb);
    }

    test::TempDir dir_;
    KnowledgeBaseStore store_{test::smallKb()};
    EditingState editing_ = test::freshEditing();
};

TEST_F(FindingsEditorDiscard, NoPutsBackEveryChangeMadeWhileTheSyndromeWasOpen) {
    const KnowledgeBase before = store_.kb();
    openFindingsEditor(store_, editing_, "Marfan");
    // Percent and value, a removal, a pick added, a list entry, and the dictionary:
    // an addition, a correction and a deletion that also reaches Alport.
    const auto lines = findingLines(store_, 2, FindingsFilter::Both, false);
    ASSERT_TRUE(applyFindingEdit(store_, editing_, 2, *beginFindingEdit(lines[0]).pending, "70",
                                 "5", {lines[1]})
                    .applied());
    ASSERT_TRUE(deleteSyndromeFinding(store_, editing_, 2, 450001).applied());
    store_.edit([](KnowledgeBase& kb) {
        kb.syndrome(2).pictureColumn.insert(kb.syndrome(2).pictureColumn.end() - 1, "eye.jpg!Eye");
        ++kb.syndrome(2).pictureEnd;
    });
    DictionaryEditState dictionary;
    ASSERT_TRUE(commitDictionaryEntry(store_, editing_, dictionary, 0, "Lens", "Microspherophakia",
                                      DictionaryEntryMode::New, std::nullopt)
                    .outcome.applied());
    ASSERT_TRUE(commitDictionaryEntry(store_, editing_, dictionary, 1, "Skeletal", "Hearing loss",
                                      DictionaryEntryMode::Edit, 450002)
                    .outcome.applied());
    ASSERT_TRUE(deleteDictionaryFinding(store_, editing_, dictionary, 450002).applied());
    ASSERT_NE(store_.kb(), before);

    ASSERT_TRUE(findingsEditorExitQuestion(store_));
    closeFindingsEditor(store_, editing_, FindingsEditorExit::DiscardChanges);
    EXPECT_EQ(store_.kb(), before);
    EXPECT_FALSE(store_.hasUnsavedChanges()) << "back to what the file holds";
    EXPECT_EQ(store_.index().dictionaryPosition(120004), 0) << "indexes follow the tables";
    EXPECT_EQ(editing_.currentSyndromeName, "");

    // Reopened, the syndrome shows what it had; the next save writes none of it.
    openFindingsEditor(store_, editing_, "Marfan");
    EXPECT_EQ(findingLines(store_, 2, FindingsFilter::Both, false), lines);
    const KnowledgeBase written = savedAndReadBack();
    EXPECT_EQ(written.syndromes, before.syndromes);
    EXPECT_EQ(written.dictionary, before.dictionary);
}

TEST_F(FindingsEditorDiscard, ListChangesBeforeTheOpeningAndSavesWhileOpenStay) {
    // Made in the list before the opening: not the editor's to drop.
    ASSERT_TRUE(changeSyndromeMim(store_, editing_, 3, 123456).applied());
    openFindingsEditor(store_, editing_, "Marfan");
    const auto lines = findingLines(store_, 2, FindingsFilter::Both, false);
    ASSERT_TRUE(applyFindingEdit(store_, editing_, 2, *beginFindingEdit(lines[0]).pending, "70",
                                 "5", {lines[1]})
                    .applied());
    closeFindingsEditor(store_, editing_, FindingsEditorExit::DiscardChanges);
    EXPECT_EQ(store_.kb().syndrome(3).mim, 123456);
    EXPECT_EQ(store_.kb().syndrome(2).findings[0].percent, 60);
    EXPECT_EQ(store_.kb().syndrome(2).weightTotal, 1361);
    EXPECT_TRUE(store_.hasUnsavedChanges()) << "the list asks about its change on leaving";
    EXPECT_TRUE(syndromesListExitQuestion(store_));

    // Saved while open, then changed again: No drops only what came after the save.
    openFindingsEditor(store_, editing_, "Marfan");
    ASSERT_TRUE(applyFindingEdit(store_, editing_, 2, *beginFindingEdit(lines[0]).pending, "70",
                                 "5", {lines[1]})
                    .applied());
    savedAndReadBack();
    const KnowledgeBase saved = store_.kb();
    ASSERT_TRUE(deleteSyndromeFinding(store_, editing_, 2, 450001).applied());
    closeFindingsEditor(store_, editing_, FindingsEditorExit::DiscardChanges);
    EXPECT_EQ(store_.kb(), saved);
    EXPECT_FALSE(store_.hasUnsavedChanges());
    EXPECT_EQ(store_.kb().syndrome(2).findings.size(), 2u);
    EXPECT_EQ(store_.kb().syndrome(2).findings[0].percent, 70);
}

} // namespace
} // namespace velm
