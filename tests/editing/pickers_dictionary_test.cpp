// The finding pickers and the dictionary: topics and findings of a side, picking and
// unpicking, the leaving question, and adding, correcting and deleting findings.

#include "editing/dictionary_edit.h"
#include "editing/finding_pickers.h"

#include "editing/editing_fixture.h"

#include <gtest/gtest.h>

namespace velm {
namespace {

TEST(PickerLists, TopicsOfEachSideAndTheChosenTopicsListedFindings) {
    const KnowledgeBase kb = test::smallKb();
    EXPECT_EQ(pickerTopicLines(kb, 0), (std::vector<std::string>{"Lens", "Retina"}));
    EXPECT_EQ(pickerTopicLines(kb, 1), (std::vector<std::string>{"Skeletal"}));
    EXPECT_EQ(topicPickerCaption(0), " Ocular Topic Selection (VELM)");
    EXPECT_EQ(topicPickerCaption(1), "Systemic Topic Selection (VELM)");

    const PickerFindings skeletal = pickerFindings(kb, 1, "Skeletal");
    EXPECT_EQ(skeletal.listCaption, "Systemic Findings List");
    EXPECT_EQ(skeletal.lines, (std::vector<FindingLine>{{"Sensorineural deafness", 450002},
                                                        {"Tall stature", 450001}}));
    EXPECT_EQ(skeletal.highestListedCode, 450002);
    // Every finding of the topic ends in "!": nothing listed, highest code 0.
    const PickerFindings retina = pickerFindings(kb, 0, "Retina");
    EXPECT_EQ(retina.listCaption, "Ocular Findings List");
    EXPECT_TRUE(retina.lines.empty());
    EXPECT_EQ(retina.highestListedCode, 0);
    EXPECT_EQ(findingPickerCaption(1, "Marfan"), "Add Systemic Findings: Marfan Syndrome");
    EXPECT_EQ(findingPickerCaption(0, "Marfan"), "Add ocular Findings: Marfan Syndrome");
}

TEST(Pick, RefusalsComeInOrderWithTheirBeeps) {
    const KnowledgeBaseStore store(test::smallKb());
    EditingState editing = test::freshEditing();
    const FindingLine tall{"Tall stature", 450001};
    const FindingLine deaf{"Sensorineural deafness", 450002};

    auto first = pickFinding(store, editing, tall, 3);
    EXPECT_EQ(first.message->text, "You Cann't Add Items Now, Select Topic First!");
    EXPECT_TRUE(first.beep);
    editing.pickerTopic = "Skeletal";
    auto none = pickFinding(store, editing, std::nullopt, 3);
    EXPECT_EQ(none.message->text, "Select a Finding First");
    EXPECT_TRUE(pickFinding(store, editing, tall, 3).applied());
    EXPECT_EQ(pickedCountText(editing), "No. of selected items:  1  ");
    auto again = pickFinding(store, editing, tall, 3);
    EXPECT_EQ(again.message->text, "You Have Already Selected this Item!");
    EXPECT_TRUE(again.beep);
    // The same code under a corrected text is the same pick.
    EXPECT_EQ(pickFinding(store, editing, FindingLine{"Very tall", 450001}, 3).message->text,
              "You Have Already Selected this Item!");
    // Marfan (row 2) already has 450001; Alport (row 1) has 450002.
    auto owned = pickFinding(store, editing, deaf, 1);
    EXPECT_EQ(owned.message->text,
              "The selected finding is already among the features of the syndrome");
    EXPECT_FALSE(owned.beep);
    EXPECT_EQ(editing.pickedCount, 1);
}

TEST(Pick, TheNinetyNinthIsTakenAndTheHundredthRefused) {
    KnowledgeBase kb = test::smallKb();
    for (int i = 0; i < 100; ++i) {
        kb.dictionary.insert(kb.dictionary.begin() + 10 + i,
                             Finding{450010 + i, "F" + std::to_string(i)});
    }
    const KnowledgeBaseStore store(kb);
    EditingState editing = test::freshEditing();
    editing.pickerTopic = "Skeletal";
    for (int i = 0; i < 99; ++i) {
        ASSERT_TRUE(pickFinding(store, editing, FindingLine{"F" + std::to_string(i), 450010 + i}, 3)
                        .applied());
    }
    const EditOutcome refused = pickFinding(store, editing, FindingLine{"F99", 450109}, 3);
    EXPECT_EQ(refused.message->text, "You can add up to 99 findings at one time. Exit this screen,"
                                     "save your changes and start again to add more findings");
    EXPECT_EQ(editing.pickedCount, 99);
}

TEST(Unpick, RemovesTheNamedPickAndSaysWhenNoneAreLeft) {
    EditingState editing = test::freshEditing();
    EXPECT_EQ(unpickFinding(editing, "x").message->text, "No Selected Items To Delete");
    editing.pickedFindings[0] = {"Tall stature", 450001};
    editing.pickedFindings[1] = {"Ectopia lentis", 120003};
    editing.pickedCount = 2;
    EXPECT_EQ(unpickFinding(editing, "Selected Findings Box").message->text,
              "First Select Item to Delete!");
    EXPECT_EQ(unpickFinding(editing, "").message->text, "First Select Item to Delete!");
    // A text that was never picked leaves every pick in place.
    EXPECT_EQ(unpickFinding(editing, "Unknown").result, EditResult::Unchanged);
    EXPECT_EQ(editing.pickedCount, 2);
    EXPECT_TRUE(unpickFinding(editing, " Tall stature ").applied());
    EXPECT_EQ(pickedTexts(editing), (std::vector<std::string>{"Ectopia lentis"}));
    EXPECT_EQ(editing.pickedFindings[0].code, 120003);
    const EditOutcome last = unpickFinding(editing, "Ectopia lentis");
    EXPECT_EQ(last.message->text, "No More Selected Items Left");
    EXPECT_EQ(editing.pickedCount, 0);
}

TEST(LeavePickers, QuestionAndAnswers) {
    EditingState editing = test::freshEditing();
    EXPECT_FALSE(leavePickersQuestion(editing));
    editing.pickedFindings[0] = {"Tall stature", 450001};
    editing.pickedCount = 1;
    EXPECT_EQ(leavePickersQuestion(editing)->text,
              " Add finding to syndrome?\r\rPress Yes to add, No to discard.\r"
              "Press Cancel to return to selection screen\r\r");
    editing.pickedFindings[1] = {"Ectopia lentis", 120003};
    editing.pickedCount = 2;
    const auto question = leavePickersQuestion(editing);
    EXPECT_EQ(question->text.substr(0, 27), " Add findings to syndrome?\r");
    EXPECT_EQ(question->buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(question->title, "VELM");

    EXPECT_FALSE(answerLeavePickers(editing, MessageAnswer::Cancel));
    EXPECT_EQ(editing.pickedCount, 2);
    EXPECT_TRUE(answerLeavePickers(editing, MessageAnswer::Yes));
    EXPECT_TRUE(editing.picksConfirmed);
    EXPECT_EQ(editing.pickedCount, 2);
    EXPECT_TRUE(answerLeavePickers(editing, MessageAnswer::No));
    EXPECT_FALSE(editing.picksConfirmed);
    EXPECT_EQ(editing.pickedCount, 0);
}

DictionaryCommit addFinding(KnowledgeBaseStore& store, EditingState& editing,
                            DictionaryEditState& state, std::int16_t side, const std::string& topic,
                            const std::string& text) {
    return commitDictionaryEntry(store, editing, state, side, topic, text, DictionaryEntryMode::New,
                                 std::nullopt);
}

TEST(DictionaryAdd, TakesTheNextCodeAfterTheTopicsLargestHiddenOnesIncluded) {
    KnowledgeBaseStore store(test::smallKb());
    EditingState editing;
    DictionaryEditState state;
    // Lens: 120003 is the largest; the new one follows it.
    DictionaryCommit lens = addFinding(store, editing, state, 0, "Lens", "Microspherophakia");
    ASSERT_TRUE(lens.outcome.applied());
    EXPECT_EQ(lens.outcome.code, 120004);
    EXPECT_EQ(lens.outcome.position, 3);
    EXPECT_EQ(store.kb().dictionary[2], (Finding{120004, "Microspherophakia"}));
    EXPECT_TRUE(state.changed);
    EXPECT_TRUE(lens.closeEntry);
    // Retina lists nothing, but its hidden 200005 still holds its number.
    DictionaryCommit retina = addFinding(store, editing, state, 0, "Retina", "Retinal detachment");
    EXPECT_EQ(retina.outcome.code, 200006);
    EXPECT_EQ(store.kb().dictionary[static_cast<std::size_t>(retina.outcome.position - 1)].code,
              200006);
    EXPECT_TRUE(findInconsistencies(store.kb()).empty());
}

TEST(DictionaryAdd, AnEmptyTopicStartsAfterItsHeadingAndAFullTopicIsRefused) {
    KnowledgeBase kb = test::smallKb();
    // An empty systemic topic 46, then a topic 47 whose last serial is 9999.
    const auto at = kb.dictionary.begin() + 11;
    kb.dictionary.insert(at, {{460000, "Blood"},
                              {kEndMarkerCode, "END"},
                              {470000, "Imaging"},
                              {479999, "Last serial"},
                              {kEndMarkerCode, "END"}});
    KnowledgeBaseStore store(kb);
    EditingState editing;
    DictionaryEditState state;
    const DictionaryCommit blood = addFinding(store, editing, state, 1, "Blood", "Anaemia");
    EXPECT_EQ(blood.outcome.code, 460001);
    EXPECT_EQ(blood.outcome.position, 13);
    const DictionaryCommit imaging = addFinding(store, editing, state, 1, "Imaging", "Cyst");
    EXPECT_EQ(imaging.outcome.result, EditResult::Refused);
    EXPECT_EQ(imaging.outcome.message->text, kTopicFull);
    // A topic of the other side is not offered.
    EXPECT_EQ(addFinding(store, editing, state, 0, "Skeletal", "Scoliosis").outcome.result,
              EditResult::Missing);
}

TEST(DictionaryCommit, DuplicatesForbiddenTextsAndReservedTexts) {
    struct Case {
        std::int16_t side;
        DictionaryEntryMode mode;
        const char* text;
        const char* message; // "" when accepted
        bool closeEntry;
        bool emptyEntry;
    } cases[] = {
        {0, DictionaryEntryMode::New, "Ectopia lentis",
         "'Ectopia lentis' is a duplicate entry\rdatabase No:  120003\rUnder Topic : EYELIDS",
         false, true},
        {1, DictionaryEntryMode::New, "Tall stature",
         "'Tall stature' is a duplicate entry\rdatabase No:  450001\rUnder Topic : "
         "GASTRO-INTESTINAL TRACT",
         false, true},
        // The same text on the other side is no duplicate.
        {1, DictionaryEntryMode::New, "Ectopia lentis", "", true, false},
        {0, DictionaryEntryMode::New, "Flat, wide",
         "You cannot have , or ; or \" in the name of the finding", false, true},
        {0, DictionaryEntryMode::Edit, "Flat; wide",
         "You cannot have , or ; or \" in the name of the finding", true, false},
        {0, DictionaryEntryMode::New, "END", kFindingTextNotStorable, false, true},
        {0, DictionaryEntryMode::New, "Skeletal", kFindingTextNotStorable, false, true},
        {0, DictionaryEntryMode::New, "Hidden!", kFindingTextNotStorable, false, true},
        {0, DictionaryEntryMode::New, "@Marked", kFindingTextNotStorable, false, true},
        {0, DictionaryEntryMode::New, "   ", "", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        KnowledgeBaseStore store(test::smallKb());
        EditingState editing;
        DictionaryEditState state;
        const std::string topic = c.side == 0 ? "Lens" : "Skeletal";
        const DictionaryCommit commit = commitDictionaryEntry(store, editing, state, c.side, topic,
                                                              c.text, c.mode, FindingCode{120003});
        EXPECT_EQ(commit.outcome.message ? commit.outcome.message->text : std::string(), c.message);
        EXPECT_EQ(commit.closeEntry, c.closeEntry);
        EXPECT_EQ(commit.emptyEntry, c.emptyEntry);
        if (commit.outcome.message) {
            EXPECT_EQ(store.kb(), test::smallKb());
        }
    }
}

TEST(DictionaryCommit, ATopicOutsideTheNameTableKeepsTheLastTopicName) {
    KnowledgeBase kb = test::smallKb();
    kb.dictionary.insert(kb.dictionary.begin() + 11,
                         {{520000, "Other"}, {520001, "Odd one"}, {kEndMarkerCode, "END"}});
    KnowledgeBaseStore store(kb);
    EditingState editing;
    DictionaryEditState state;
    const auto odd = addFinding(store, editing, state, 1, "Skeletal", "Odd one");
    EXPECT_EQ(odd.outcome.message->text,
              "'Odd one' is a duplicate entry\rdatabase No:  520001\rUnder Topic : ");
    addFinding(store, editing, state, 1, "Skeletal", "Tall stature");
    const auto again = addFinding(store, editing, state, 1, "Skeletal", "Odd one");
    EXPECT_EQ(again.outcome.message->text, "'Odd one' is a duplicate entry\rdatabase No:  "
                                           "520001\rUnder Topic : GASTRO-INTESTINAL TRACT");
}

TEST(DictionaryEdit, CorrectsTheTextOfTheSelectedCodeForEverySyndromeAndPick) {
    KnowledgeBaseStore store(test::smallKb());
    EditingState editing = test::freshEditing();
    editing.pickedFindings[0] = {"Sensorineural deafness", 450002};
    editing.pickedCount = 1;
    DictionaryEditState state;
    const auto commit = commitDictionaryEntry(store, editing, state, 1, "Skeletal", "Hearing loss",
                                              DictionaryEntryMode::Edit, FindingCode{450002});
    ASSERT_TRUE(commit.outcome.applied());
    EXPECT_EQ(store.kb().dictionary[9], (Finding{450002, "Hearing loss"}));
    EXPECT_EQ(store.kb().syndrome(1).findings, test::smallKb().syndrome(1).findings);
    EXPECT_EQ(editing.pickedFindings[0].text, "Hearing loss");
    // An unchanged text is reported as a duplicate.
    const auto same = commitDictionaryEntry(store, editing, state, 1, "Skeletal", "Hearing loss",
                                            DictionaryEntryMode::Edit, FindingCode{450002});
    EXPECT_EQ(same.outcome.result, EditResult::Refused);
}

TEST(DictionaryDelete, ListsHoldersRemovesEveryEntryAndLowersTheirTotals) {
    KnowledgeBase kb = test::smallKb();
    kb.syndrome(3).findings.push_back({450001, 20, 2});
    kb.syndrome(3).weightTotal += 40;
    KnowledgeBaseStore store(kb);
    const DeletionView view = dictionaryDeletionView(store, 450001, "Tall stature");
    EXPECT_EQ(view.syndromes, (std::vector<std::string>{"Marfan", "Stickler"}));
    EXPECT_EQ(
        view.warning,
        "Warning: Removing a finding will remove any refrence to it from ALL the syndromes listed "
        "below.\rTo delete the finding: \rTall stature\rPress OK to proceed or CANCEL to abort. "
        "Please proceed with caution\r");
    const DeletionView unused = dictionaryDeletionView(store, 120003 + 0, "Ectopia lentis");
    EXPECT_EQ(unused.syndromes, (std::vector<std::string>{"Marfan"}));

    EditingState editing = test::freshEditing();
    editing.pickedFindings[0] = {"Tall stature", 450001};
    editing.pickedFindings[1] = {"Ectopia lentis", 120003};
    editing.pickedCount = 2;
    DictionaryEditState state;
    ASSERT_TRUE(deleteDictionaryFinding(store, editing, state, 450001).applied());
    EXPECT_EQ(store.kb().dictionary.size(), kb.dictionary.size() - 1);
    EXPECT_EQ(store.kb().syndrome(2).weightTotal, 1361 - 720);
    EXPECT_EQ(store.kb().syndrome(3).weightTotal, 101);
    EXPECT_TRUE(store.kb().syndrome(3).findings.empty());
    EXPECT_EQ(store.kb().syndrome(1), kb.syndrome(1));
    EXPECT_EQ(pickedTexts(editing), (std::vector<std::string>{"Ectopia lentis"}));
    EXPECT_TRUE(findInconsistencies(store.kb()).empty());

    const DeletionView none = dictionaryDeletionView(store, 200005, "Flecked retina!");
    EXPECT_EQ(none.syndromes, (std::vector<std::string>{"Alport"}));
    KnowledgeBaseStore fresh(test::smallKb());
    fresh.edit([](KnowledgeBase& k) {
        k.syndrome(1).findings.erase(k.syndrome(1).findings.begin());
        k.syndrome(1).weightTotal -= 540;
    });
    const DeletionView empty = dictionaryDeletionView(fresh, 200005, "Flecked retina!");
    EXPECT_EQ(empty.syndromes, (std::vector<std::string>{"None"}));
    EXPECT_EQ(
        empty.warning.rfind("This finding is not among any syndrome findings; it can be safely "
                            "deleted\rTo delete the finding: \r",
                            0),
        0u);
}

} // namespace
} // namespace velm
