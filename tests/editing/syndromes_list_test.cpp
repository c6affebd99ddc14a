// The syndromes list's rules: the entry box's commit, the MIM prompt, adding, renaming
// in place or by a move, and changing a MIM number.

#include "editing/syndromes_list.h"

#include "editing/editing_fixture.h"
#include "kb/syndrome_table_ops.h"

#include <gtest/gtest.h>

namespace velm {
namespace {

using test::kbWithNames;
using test::namesOf;

// The names come back in row order, each MIM is padded to six digits so Stickler's zero reads
// "000000", and the count is the number after one leading blank.
TEST(SyndromesListLines, ShowEveryRowWithItsMimInSixDigitsAndTheCountWithABlank) {
    const KnowledgeBase kb = test::smallKb();
    EXPECT_EQ(syndromeNameLines(kb), (std::vector<std::string>{"Alport", "Marfan", "Stickler"}));
    EXPECT_EQ(syndromeMimLines(kb), (std::vector<std::string>{"301050", "154700", "000000"}));
    EXPECT_EQ(syndromeCountText(kb), " 3");
}

TEST(SyndromesListSelection, ALineMakesItsSyndromeCurrentWithItsEndIndexes) {
    const KnowledgeBase kb = test::smallKb();
    EditingState editing;
    selectSyndromeLine(editing, kb, 1);
    EXPECT_EQ(editing.currentSyndromeIndex, 2);
    EXPECT_EQ(editing.currentPictureEnd, 4);
    EXPECT_EQ(editing.currentReferenceEnd, 2);
}

// One row of the commit table: the text typed, whether the box is renaming instead of adding, the
// expected step, the refusal text, and whether the box should close or be emptied.
struct CommitCase {
    const char* entry;
    bool renameMode;
    EntryStep step;
    std::string message; // "" when none
    bool closeBox;
    bool emptyBox;
};

// A "!" is refused with the sentence that says why, not the general one.
std::string bangRefusal(const std::string& name) {
    return "The syndrome name \"" + name +
           "\" cannot be used: a name may not contain \"!\", which marks the start and end of "
           "a syndrome's name in the free text.";
}

// Every entry is committed against smallKb with "Marfan " (trailing blank) as the name under
// rename and a load that succeeded. Text is trimmed before it is measured: "Abc " is three
// characters and is refused and closed, " Ab c" is four and goes on to the MIM prompt. The
// duplicate check matches "Marfan" exactly but lets "MARFAN" through when adding, and in rename
// mode the trimmed old name itself gives Unchanged.
TEST(SyndromeEntryCommit, FollowsTheStepsInOrder) {
    const KnowledgeBaseStore store(test::smallKb());
    const CommitCase cases[] = {
        {"   ", false, EntryStep::Close, "", true, false},
        {"Abc ", false, EntryStep::Refused, "Syndrome name should be a minimum of 4 characters",
         true, false},
        {" Ab c", false, EntryStep::AskMim, "", false, false},
        {"Down, type", false, EntryStep::Refused,
         "You cannot have , or ; or \" in the name of the syndrome", false, false},
        {"Aa;bb", true, EntryStep::Refused,
         "You cannot have , or ; or \" in the name of the syndrome", false, false},
        {"Marfan", false, EntryStep::Refused, "This is a dulpicate entery, try again", false, true},
        {"MARFAN", false, EntryStep::AskMim, "", false, false},
        {"  Marfan  ", true, EntryStep::Unchanged, "", false, false},
        {"Stickler", true, EntryStep::Refused, "This is a dulpicate entery, try again", false,
         true},
        {"Noonan", true, EntryStep::ConfirmRename, "", false, false},
        {"SYMPTOMS", false, EntryStep::Refused, kSyndromeNameNotStorable, false, false},
        {"Lowe*", false, EntryStep::Refused, kSyndromeNameNotStorable, false, false},
        {"@Lowe", true, EntryStep::Refused, kSyndromeNameNotStorable, false, false},
        {"Lowe!", false, EntryStep::Refused, bangRefusal("Lowe!"), false, false},
        {"Lo!we", true, EntryStep::Refused, bangRefusal("Lo!we"), false, false},
    };
    // The cases share one loop, so the trace labels any failure with the entry text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const EntryCommit commit =
            commitSyndromeEntry(store, c.entry, c.renameMode, "Marfan ", true);
        EXPECT_EQ(commit.step, c.step);
        // A commit without a message is compared as "", which is why the table uses "" for no box.
        EXPECT_EQ(commit.message ? commit.message->text : std::string(), c.message);
        if (commit.message) {
            // Every refusal raised by the commit has an empty title.
            EXPECT_EQ(commit.message->title, "");
        }
        EXPECT_EQ(commit.closeBox, c.closeBox);
        EXPECT_EQ(commit.emptyBox, c.emptyBox);
    }
}

TEST(SyndromeEntryCommit, FindsADuplicateTheCaseSensitiveSearchMisses) {
    // Over aaaa, Bbbb, cccc the binary search for "aaaa" goes right of "Bbbb" and misses.
    const KnowledgeBase kb = kbWithNames({"aaaa", "Bbbb", "cccc"});
    // The assert fixes the precondition: the binary search reports row 0, not row 1, for "aaaa",
    // so the duplicate must be found some other way.
    ASSERT_EQ(BinarySearch(kb, "aaaa").foundRow, 0);
    const KnowledgeBaseStore store(kb);
    // An empty rename name and add mode keep this case on the duplicate check alone.
    const EntryCommit commit = commitSyndromeEntry(store, "aaaa", false, "", true);
    EXPECT_EQ(commit.step, EntryStep::Refused);
    EXPECT_EQ(commit.message->text, "This is a dulpicate entery, try again");
}

TEST(SyndromeEntryCommit, RefusesTheTwoThousandthSyndromeAndRenamesAfterAFailedLoad) {
    std::vector<std::string> names;
    // The names share one prefix and a five-digit number from 10000, so every row is distinct and
    // byte order matches number order.
    for (int i = 0; i < kMaxSyndromes; ++i) {
        names.push_back("Syndrome " + std::to_string(10000 + i));
    }
    const KnowledgeBaseStore full(kbWithNames(names));
    // Adding to a list that already holds kMaxSyndromes rows is refused with the list-full text.
    const EntryCommit add = commitSyndromeEntry(full, "Zellweger", false, "", true);
    EXPECT_EQ(add.step, EntryStep::Refused);
    EXPECT_EQ(add.message->text, kSyndromesListFull);
    // A rename does not add a row: it is still offered when the list is full.
    EXPECT_EQ(commitSyndromeEntry(full, "Zellweger", true, names[0], true).step,
              EntryStep::ConfirmRename);

    const KnowledgeBaseStore store(test::smallKb());
    // The last argument false stands for a database that failed to load: the commit refuses the
    // rename, and the direct renameSyndrome call below refuses too and leaves the tables equal to
    // smallKb.
    const EntryCommit rename = commitSyndromeEntry(store, "Noonan", true, "Marfan", false);
    EXPECT_EQ(rename.step, EntryStep::Refused);
    EXPECT_EQ(rename.message->text, kRenameRefusedAfterFailedLoad);
    EditingState editing;
    KnowledgeBaseStore target(test::smallKb());
    EXPECT_EQ(renameSyndrome(target, editing, 2, "Noonan", false).result, EditResult::Refused);
    EXPECT_EQ(target.kb(), test::smallKb());
}

// The direct calls (velm-kb edit uses them) refuse a "!" with the same sentence and
// leave the tables as they were.
TEST(SyndromeNameWithBang, IsRefusedByAddAndRenameWithItsReason) {
    EditingState editing;
    KnowledgeBaseStore store(test::smallKb());
    // Both direct calls must give the bang sentence built by bangRefusal, not the general
    // kSyndromeNameNotStorable text.
    const EditOutcome added = addSyndrome(store, editing, "Lowe!", 0);
    EXPECT_EQ(added.result, EditResult::Refused);
    EXPECT_EQ(added.message->text, bangRefusal("Lowe!"));
    const EditOutcome renamed = renameSyndrome(store, editing, 2, "No!nan", true);
    EXPECT_EQ(renamed.result, EditResult::Refused);
    EXPECT_EQ(renamed.message->text, bangRefusal("No!nan"));
    // Neither refusal touched the tables or set the unsaved flag.
    EXPECT_EQ(store.kb(), test::smallKb());
    EXPECT_FALSE(store.hasUnsavedChanges());
}

// A cancelled or empty answer cancels. "0" and six-character answers are accepted, and only their
// leading digits count: "12ab56" gives 12 and "abcdef" gives 0. Five or seven characters, "00",
// and the six-character "9e9999" and "9e9   " are asked again with the number left at 0.
TEST(MimAnswer, AcceptsZeroOrSixCharactersThatFitAndAsksAgainOtherwise) {
    struct Case {
        std::optional<std::string> answer;
        MimReading reading;
        std::int32_t mim;
    } cases[] = {
        {std::nullopt, MimReading::Cancel, 0},  {"", MimReading::Cancel, 0},
        {"0", MimReading::Accept, 0},           {"000000", MimReading::Accept, 0},
        {"154700", MimReading::Accept, 154700}, {"abcdef", MimReading::Accept, 0},
        {"12ab56", MimReading::Accept, 12},     {"12345", MimReading::AskAgain, 0},
        {"1234567", MimReading::AskAgain, 0},   {"00", MimReading::AskAgain, 0},
        {"9e9999", MimReading::AskAgain, 0},    {"9e9   ", MimReading::AskAgain, 0},
    };
    for (const auto& c : cases) {
        // A cancelled answer has no text, so the trace shows "<cancel>" instead.
        SCOPED_TRACE(c.answer.value_or("<cancel>"));
        const MimAnswer answer = readMimAnswer(c.answer);
        EXPECT_EQ(answer.reading, c.reading);
        EXPECT_EQ(answer.mim, c.mim);
    }
}

// "Aarskog" sorts before "Alport" and lands at row 1. "Zellweger" comes after "Stickler" in a list
// that now has four rows, so it lands at row 5. A new row starts with no findings and the
// weightTotal the test expects. Aarskog still has its MIM at row 1 after the second insert, and
// findInconsistencies stays empty.
TEST(SyndromeAdd, PlacesTheNewSyndromeAtItsSortedRowAndTellsTheUser) {
    KnowledgeBaseStore store(test::smallKb());
    EditingState editing;
    const EditOutcome first = addSyndrome(store, editing, "Aarskog", 100050);
    EXPECT_EQ(first.row, 1);
    EXPECT_TRUE(store.hasUnsavedChanges());
    ASSERT_TRUE(first.message);
    EXPECT_EQ(first.message->title, "Expert System (VELM)");
    EXPECT_EQ(first.message->icon, MessageIcon::Information);
    EXPECT_EQ(first.message->text,
              "Syndrome added, please select this new syndrome from the list and add syndrome "
              "findings, pictures, references or free text as needed in the next screen.");
    const EditOutcome last = addSyndrome(store, editing, "Zellweger", 0);
    EXPECT_EQ(last.row, 5);
    const Syndrome& added = store.kb().syndrome(5);
    EXPECT_EQ(added.weightTotal, 101);
    EXPECT_TRUE(added.findings.empty());
    EXPECT_EQ(store.kb().syndrome(1).mim, 100050);
    EXPECT_TRUE(findInconsistencies(store.kb()).empty());
}

// renameStaysInPlace decides between overwriting the old row and deleting it to insert the new
// name at its sorted place; each case's after column is the order that results.
TEST(SyndromeRename, StaysInPlaceOnlyWhenTheNameKeepsItsPlaceInTheOrder) {
    struct Case {
        std::vector<std::string> names;
        int oldRow;
        const char* newName;
        bool inPlace;
        std::vector<std::string> after;
    } cases[] = {
        // The search's bound is the old row and the neighbours agree.
        {{"Alport", "Lowe", "Noonan"}, 1, "Alagille", true, {"Alagille", "Lowe", "Noonan"}},
        // The bound names the old row, but "Zzzz" sorts after "dddd".
        {{"aaaa", "Bbbb", "cccc", "dddd"}, 3, "Zzzz", false, {"aaaa", "Bbbb", "dddd", "Zzzz"}},
        // The bound is elsewhere: a move.
        {{"Alport", "Marfan", "Stickler"}, 2, "Noonan", false, {"Alport", "Noonan", "Stickler"}},
        {{"Alport", "Marfan", "Stickler"}, 3, "Lowe", false, {"Alport", "Lowe", "Marfan"}},
        // Ties with a neighbour count as in order.
        {{"ALPORT", "Bbbb", "Cccc"}, 2, "Alport", true, {"ALPORT", "Alport", "Cccc"}},
        // Differing only in case from a neighbour, but the search's bound lies elsewhere.
        {{"Alport", "Marfan", "Stickler"}, 2, "ALPORT", false, {"ALPORT", "Alport", "Stickler"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newName);
        KnowledgeBaseStore store(kbWithNames(c.names));
        // The prediction is checked on the same table that renameSyndrome then changes, so the two
        // must agree.
        EXPECT_EQ(renameStaysInPlace(store.kb(), c.oldRow, c.newName), c.inPlace);
        EditingState editing;
        // The "kept" marker shows whether the rename touched the current name.
        editing.currentSyndromeName = "kept";
        const EditOutcome outcome = renameSyndrome(store, editing, c.oldRow, c.newName, true);
        ASSERT_TRUE(outcome.applied());
        EXPECT_EQ(namesOf(store.kb()), c.after);
        EXPECT_EQ(store.kb().syndrome(outcome.row).name, c.newName);
        EXPECT_TRUE(store.hasUnsavedChanges()) << "the caller saves next";
        // A move deletes the old syndrome by name, which makes that name current.
        EXPECT_EQ(editing.currentSyndromeName, c.inPlace ? "kept" : c.names[c.oldRow - 1]);
    }
}

// Marfan to Noonan ends at row 2 again, but by a move, so every field the row owns is compared
// with the copy taken beforehand.
TEST(SyndromeRename, AMoveCarriesEverythingTheSyndromeOwns) {
    KnowledgeBaseStore store(test::smallKb());
    const Syndrome before = store.kb().syndrome(2);
    EditingState editing;
    const EditOutcome outcome = renameSyndrome(store, editing, 2, "Noonan", true);
    const Syndrome& moved = store.kb().syndrome(outcome.row);
    EXPECT_EQ(moved.mim, before.mim);
    EXPECT_EQ(moved.auxiliary, before.auxiliary);
    EXPECT_EQ(moved.weightTotal, before.weightTotal);
    EXPECT_EQ(moved.findings, before.findings);
    EXPECT_EQ(moved.pictureEntries(), before.pictureEntries());
    // A move removes one row and inserts one, so the count stays three.
    EXPECT_EQ(store.kb().syndromeCount(), 3);
    EXPECT_TRUE(findInconsistencies(store.kb()).empty());
}

// Row 3 is Stickler, whose MIM was zero; the list line then shows the new number in six digits.
TEST(SyndromeMim, ChangesOnlyTheRowsNumberAndFlagsTheList) {
    KnowledgeBaseStore store(test::smallKb());
    EditingState editing;
    EXPECT_TRUE(changeSyndromeMim(store, editing, 3, 108300).applied());
    EXPECT_EQ(store.kb().syndrome(3).mim, 108300);
    EXPECT_EQ(syndromeMimLines(store.kb())[2], "108300");
    EXPECT_TRUE(store.hasUnsavedChanges());
}

// Prompt lines are separated by "\r", and the rename confirmation keeps the leading blank of "
// Noonan".
TEST(SyndromesListTexts, PromptsAndTheExitQuestion) {
    EXPECT_EQ(newSyndromeMimPrompt(),
              "Please enter the MIM number for the new syndrome.\r"
              "This is a 6 digit number or enter 0 if not you do not know it");
    EXPECT_EQ(changeMimPrompt("Marfan"),
              "Please enter the new MIM number for the syndrome: \rMarfan\r\r"
              "This is a 6 digit number or enter 0 if not you do not know it");
    EXPECT_EQ(renameConfirmText("Marfan", " Noonan"),
              "Confirm change syndrome name\r\rOld Name: Marfan\rNew Name:  Noonan");
    KnowledgeBaseStore store(test::smallKb());
    EditingState editing;
    // The exit question is absent until an edit leaves unsaved changes; after the MIM change it is
    // a Yes/No box titled "VELM".
    EXPECT_FALSE(syndromesListExitQuestion(store));
    changeSyndromeMim(store, editing, 3, 108300);
    const auto question = syndromesListExitQuestion(store);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text,
              " Save changes to syndromes list?\rPress YES to add, NO to discharge.\r\r");
    EXPECT_EQ(question->title, "VELM");
    EXPECT_EQ(question->buttons, MessageButtons::YesNo);
}

} // namespace
} // namespace velm
