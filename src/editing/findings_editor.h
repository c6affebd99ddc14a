#pragma once
// The rules of the syndrome findings editor: the finding lines of the current
// syndrome (each carrying its entry's code), the edit of a percent and value, the
// removal of a finding, the addition of the picked findings, the filters, the
// attachment buttons' messages, and the way out with its question.

#include "editing/edit_outcome.h"
#include "editing/editing_state.h"
#include "kb/knowledge_base_store.h"

#include <optional>
#include <string>
#include <vector>

namespace velm {

struct FindingLine {
    std::string text;
    FindingCode code = 0;
    bool operator==(const FindingLine&) const = default;
};

// Text, three blanks, percent and value in blank-signed form three blanks apart,
// trimmed: "Ptosis    50    3".
std::string findingLineText(const std::string& findingText, long long percent, long long value);

// The row of the current syndrome (by its name), 0 when none bears it.
int currentSyndromeRow(const KnowledgeBaseStore& store, const EditingState& editing);

// The lines of syndrome `row` under `filter`, in the order of a list that sorts itself.
// `withHidden`: findings whose text ends in "!" are listed too (the rebuild after an
// addition or a removal lists them; the ordinary fill does not).
std::vector<FindingLine> findingLines(const KnowledgeBaseStore& store, int row,
                                      FindingsFilter filter, bool withHidden);

// Orders lines as a list box that sorts itself: upper-cased, stable.
void sortLikeListBox(std::vector<FindingLine>& lines);

// An edit taken out of the list.
struct PendingFindingEdit {
    FindingLine line;
    std::string findingText; // FindingBox
    std::string percentText; // PercentBox when the edit began
    std::string valueText;   // ValueBox when the edit began
};

struct FindingEditStart {
    std::optional<PendingFindingEdit> pending; // nothing: no edit begins
    std::optional<Message> message;
};
FindingEditStart beginFindingEdit(const FindingLine& selected);

// Apply: checks the boxes and stores the numbers in the entry of the pending code.
// Refused keeps the edit pending; Unchanged and Applied end it. `otherLines` are the
// lines the list holds besides the pending one.
EditOutcome applyFindingEdit(KnowledgeBaseStore& store, EditingState& editing, int row,
                             const PendingFindingEdit& pending, const std::string& percentBox,
                             const std::string& valueBox,
                             const std::vector<FindingLine>& otherLines);

inline constexpr const char* kOperatorErrorTitle = "Finding List: Operator Error";

// Delete: the question, then the removal of the line's entry from syndrome `row`.
std::string deleteFindingQuestionText(const FindingLine& selected);
EditOutcome noFindingSelectedForDelete();
EditOutcome deleteSyndromeFinding(KnowledgeBaseStore& store, EditingState& editing, int row,
                                  FindingCode code);

// AddNewSS: the picks go before the end marker of syndrome `row`, in pick order, at
// percent 10 and value 1; a code that is not in the dictionary, already in the block or
// picked twice is skipped. The picks are emptied whatever happens.
EditOutcome addPickedFindings(KnowledgeBaseStore& store, EditingState& editing, int row);

// The filter buttons.
void setFindingsFilter(EditingState& editing, FindingsFilter filter);

// Whether the save button is enabled and flashing: the store holds unsaved changes.
bool saveButtonEnabled(const KnowledgeBaseStore& store);

// Opening the pickers: picks allocated anew (none confirmed), the side set.
void preparePickers(EditingState& editing, std::int16_t side);

// The attachment buttons: the message to show first (nothing when the syndrome has
// entries); the current end indexes are brought up to date.
std::optional<Message> referencesButtonMessage(const KnowledgeBase& kb, EditingState& editing,
                                               int row);
std::optional<Message> picturesButtonMessage(const KnowledgeBase& kb, EditingState& editing,
                                             int row);

std::string findingsEditorCaption(const std::string& syndromeName);
std::string findingsEditorHelpText();
inline constexpr const char* kCannotEditHiddenFinding =
    "You can delete a finding that ends in '!' but not edit it";

// Opening a syndrome's findings: it becomes current, the filter shows both sides, the
// picks are emptied, and the store remembers the tables as they are, so that leaving
// with No can bring them back.
void openFindingsEditor(KnowledgeBaseStore& store, EditingState& editing,
                        const std::string& syndromeName);

// The question on the way out; nothing when the store holds no unsaved change (changes
// made in the syndromes list before opening count too: the question covers them).
std::optional<Message> findingsEditorExitQuestion(const KnowledgeBaseStore& store);

enum class FindingsEditorExit {
    KeepChanges,    // saved, no question, or a save that failed (the list asks again)
    DiscardChanges, // No: "the changes you made will be lost"
};
// Whatever the answer: picks emptied, no current syndrome. DiscardChanges puts back the
// tables as they were when the syndrome was opened or last saved while it was open,
// whichever is later: its findings, weight total, picture and reference lists, and the
// dictionary edits made from it (with a deleted finding's removal from other syndromes).
// Changes made in the syndromes list before the opening stay, still unsaved.
void closeFindingsEditor(KnowledgeBaseStore& store, EditingState& editing, FindingsEditorExit exit);

// The refusal of a change whose weight total the file could not carry.
inline constexpr const char* kWeightTotalNotStorable =
    "This change would give the syndrome a weight total that the VELM database cannot "
    "store (it must stay between 101 and the lowest finding code). Nothing was changed.";

} // namespace velm
